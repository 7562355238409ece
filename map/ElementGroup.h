// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGroupBox>
#include <cstdint>
#include <optional>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace vellmora {

class FormTimer;

namespace map {

class MapTools;

// "全体控制": every object of the outdoor map whatever its kind — walked one by one
// (triggering it and moving the leader onto it on request), removed from the map, or reset —
// and the monsters of a maze map, cleared or brought back once or twice a second. Also holds
// the boxes that show what the map walks looked at last.
class ElementGroup final : public QGroupBox {
  Q_OBJECT

 public:
  ElementGroup(MapTools& tools, QWidget* parent);

 private:
  enum class MonsterPass { Clear, Respawn };

  void createWidgets();
  void connectWidgets();

  void WalkToNextElement();
  // Ends a walk that passed the last record: the next one starts over.
  void WrapIfPastTheEnd();
  void ClearElements();
  void ResetElements();
  void RunMonsterPass(MonsterPass pass);
  // The automatic monster modes exclude each other: a click does nothing while the other
  // one runs.
  void ToggleAutomatic(QCheckBox& self, FormTimer& selfTimer, QCheckBox& other,
                       const FormTimer& otherTimer);

  MapTools& tools_;
  uint32_t currentElementAddr_ = 0;
  // Where the game's memory that holds the monsters ends, for the process it was asked of.
  std::optional<uint64_t> monsterMemoryEnd_;
  int32_t monsterMemoryEndPid_ = 0;

  QPushButton* nextElement_ = nullptr;      // 超级按钮43
  QPushButton* clearElements_ = nullptr;    // 超级按钮41
  QPushButton* resetElements_ = nullptr;    // 超级按钮45
  QCheckBox* jumpThere_ = nullptr;          // 选择框30
  QCheckBox* trigger_ = nullptr;            // 选择框35
  QCheckBox* skipExits_ = nullptr;          // 选择框33
  QPushButton* clearMonsters_ = nullptr;    // 超级按钮44
  QPushButton* respawnMonsters_ = nullptr;  // 超级按钮35
  QCheckBox* autoClear_ = nullptr;          // 选择框31
  QCheckBox* autoRespawn_ = nullptr;        // 选择框32
  QLineEdit* lastMonster_ = nullptr;        // 编辑框57
  QLineEdit* addressBox_ = nullptr;         // 编辑框1006
  QLineEdit* kindBox_ = nullptr;            // 编辑框1007
  QLineEdit* destinationBox_ = nullptr;     // 编辑框1008
  FormTimer* respawnTimer_ = nullptr;       // 时钟7
  FormTimer* clearTimer_ = nullptr;         // 时钟8
};

}  // namespace map
}  // namespace vellmora
