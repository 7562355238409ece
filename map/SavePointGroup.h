// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGroupBox>
#include <QSet>
#include <cstdint>

class QCheckBox;
class QPushButton;

namespace vellmora::map {

class MapTools;

// "存档点": saving where the game would not allow it. Switches on saving anywhere, walks the
// save points of the outdoor map (triggering them and moving the leader onto them on
// request), and makes the game open its save dialogue by turning a map object into a
// triggered save point for one second.
class SavePointGroup final : public QGroupBox {
  Q_OBJECT

 public:
  SavePointGroup(MapTools& tools, QWidget* parent);

  // How long a borrowed record stays a triggered save point.
  static constexpr int kDialogueTriggerMs = 1000;

 private:
  void createWidgets();
  void connectWidgets();

  void AllowSavingAnywhere();
  void SaveIndoors();
  void WalkToNextSavePoint();
  // Turns `record` into a triggered save point, waits a second with the window running, and
  // puts its words back. A record that an earlier trigger still holds is left to that one
  // (false): its words are put back as they were before the first trigger.
  bool TriggerSaveDialogue(uint32_t record, bool soundWhenTriggered);

  MapTools& tools_;
  uint32_t currentSaveAddr_ = 0;
  // Records a trigger holds during its wait.
  QSet<uint32_t> heldRecords_;

  QPushButton* saveAnywhere_ = nullptr;   // 超级按钮40
  QPushButton* saveIndoors_ = nullptr;    // 超级按钮39
  QPushButton* nextSavePoint_ = nullptr;  // 超级按钮38
  QCheckBox* triggerFound_ = nullptr;     // 选择框28
  QCheckBox* jumpThere_ = nullptr;        // 选择框29
  QCheckBox* triggerWhenNone_ = nullptr;  // 选择框34
};

}  // namespace vellmora::map
