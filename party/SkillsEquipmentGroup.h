// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGroupBox>
#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace vellmora {

class AppContext;
class NumberEdit;

// "人物技能装备修改": one of the chosen member's seven skill blocks at a time (nine slots
// each: skill, switch, level, use count) and the six worn items. Read when asked, written
// at once; no timer and no lock.
class SkillsEquipmentGroup final : public QGroupBox {
  Q_OBJECT

 public:
  SkillsEquipmentGroup(AppContext& context, QWidget* parent);

  static constexpr int kSlotCount = 9;
  static constexpr int kEquipSlotCount = 6;
  static constexpr int kBlockCount = 7;

  // The slot handlers' addresses, set by the last block button.
  uint32_t SkillIdBase() const { return idBase_; }
  uint32_t SkillEnableBase() const { return enableBase_; }
  uint32_t SkillUseCountBase() const { return useCountBase_; }
  uint32_t SkillLevelBase() const { return levelBase_; }

 private:
  void createWidgets();
  void connectWidgets();

  // Loads block `mode` (0 = "绝技", 1 to 6 the element blocks) of the chosen member.
  void LoadBlock(int mode);
  // Shows the six worn items of the chosen member ("判断装备").
  void ReadEquipment();
  void ChooseSkill(int slot);
  void ToggleSkill(int slot);
  void ChooseLevel(int slot);
  void EnterUseCount(int slot, qint64 count);
  void ChooseEquipment(int equipSlot);
  uint32_t EquipSlotAddr(int equipSlot) const;

  AppContext& context_;
  uint32_t idBase_ = 0;
  uint32_t enableBase_ = 0;
  uint32_t useCountBase_ = 0;
  uint32_t levelBase_ = 0;

  QComboBox* member_ = nullptr;
  QLabel* blockMark_ = nullptr;
  std::array<QPushButton*, kBlockCount> blockButtons_{};
  std::array<QCheckBox*, kSlotCount> enableBoxes_{};
  std::array<QComboBox*, kSlotCount> skillCombos_{};
  std::array<QComboBox*, kSlotCount> levelCombos_{};
  std::array<NumberEdit*, kSlotCount> useCountEdits_{};
  std::array<QComboBox*, kEquipSlotCount> equipmentCombos_{};
  QPushButton* readEquipment_ = nullptr;
};

}  // namespace vellmora
