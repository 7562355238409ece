// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

#include "gamedb/RecordEditorGroup.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;

namespace vellmora {

class AppContext;
class NumberEdit;

// "技能参数修改": one record of the game's skill parameter table (760 bytes per skill,
// addressed by its name; the id lies before it): costs, who may learn it, its range and
// special mode, attribute and status effects, the use counts per level, the next skill and
// three dual-element combinations. Every change is written at once.
class SkillEditorGroup final : public gamedb::RecordEditorGroup {
  Q_OBJECT

 public:
  SkillEditorGroup(AppContext& context, QWidget* parent);

  static constexpr uint32_t kRecordSize = 0x2F8;
  static constexpr int kRecordCount = 160;
  static constexpr int kAttributeCount = 12;
  static constexpr int kStatusCount = 25;
  static constexpr int kFlagCount = 5;
  static constexpr int kDualCount = 3;

 private:
  void createWidgets() override;
  QWidget* createHeader();
  QGroupBox* createStatusGroup();
  QGroupBox* createTrainingGroup();
  QGroupBox* createRemovedEffectGroup();
  void connectWidgets() override;
  void ShowRecord(int row) override;

  void EnterName(const QString& text) override;
  void EnterDescription() override;
  void ToggleFlag(int flag);

  // The base holds the address box 编辑框1003, the name box 编辑框119 and the description
  // 编辑框120.

  QLineEdit* idEdit_ = nullptr;  // 编辑框117
  std::array<QCheckBox*, kFlagCount> flagBoxes_{};
  QComboBox* rangeCombo_ = nullptr;    // 组合框105
  QComboBox* specialCombo_ = nullptr;  // 组合框161
  std::array<QComboBox*, kAttributeCount> modeCombos_{};
  std::array<NumberEdit*, kAttributeCount> valueEdits_{};
  std::array<QComboBox*, kStatusCount> statusCombos_{};
  std::array<NumberEdit*, 4> costEdits_{};                       // 编辑框133 to 135, 143
  std::array<NumberEdit*, 4> levelUseEdits_{};                   // 编辑框136 to 139
  QComboBox* nextSkillLevelCombo_ = nullptr;                     // 组合框154
  QComboBox* nextSkillCombo_ = nullptr;                          // 组合框147
  std::array<QComboBox*, kDualCount> dualResultCombos_{};        // 组合框148 to 150
  std::array<QComboBox*, kDualCount> dualPartnerCombos_{};       // 组合框151 to 153
  std::array<QComboBox*, kDualCount> dualPartnerLevelCombos_{};  // 组合框155 to 157
  std::array<QComboBox*, kDualCount> dualOwnLevelCombos_{};      // 组合框158 to 160
  std::array<NumberEdit*, kDualCount> dualMemberLevelEdits_{};   // 编辑框140 to 142
  QGroupBox* removedEffectGroup_ = nullptr;                      // 分组框30
};

}  // namespace vellmora
