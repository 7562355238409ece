// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

#include "gamedb/RecordEditorGroup.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace vellmora {

class AppContext;
class NumberEdit;

// "敌人参数修改": one record of the game's enemy table (the five party members first, then
// the enemies): level, 精 气 神, attributes and elements, experience, money, spells, drops,
// initial statuses, model, name and description. Every change is written at once.
class EnemyEditorGroup final : public gamedb::RecordEditorGroup {
  Q_OBJECT

 public:
  EnemyEditorGroup(AppContext& context, QWidget* parent);

  static constexpr uint32_t kRecordSize = 0x354;
  static constexpr int kRecordCount = 131;
  static constexpr uint32_t kNameOffset = 0x254;
  static constexpr int kValueCount = 13;
  static constexpr int kSpellCount = 4;
  static constexpr int kPairCount = 4;

 private:
  void createWidgets() override;
  void connectWidgets() override;
  void ShowRecord(int row) override;

  void EnterName(const QString& text) override;
  void EnterDescription() override;
  void ChooseStatus(int index);
  void ToggleAntiPoison();

  // Zeroes the text area, then writes the text with its NUL and the 0xA0 after it.
  void WriteTextArea(uint32_t offset, uint32_t areaSize, const QString& text);

  // The base holds the address box 编辑框116, the name box 编辑框79 and the description 编辑框65.

  QLineEdit* codeEdit_ = nullptr;    // 编辑框64
  QComboBox* raceCombo_ = nullptr;   // 组合框33
  QComboBox* modelCombo_ = nullptr;  // 组合框47
  std::array<NumberEdit*, kValueCount> valueEdits_{};
  std::array<QComboBox*, kPairCount> pairCombos_{};
  QComboBox* statusCombo_ = nullptr;       // 组合框52
  QCheckBox* antiPoisonBox_ = nullptr;     // 选择框36
  NumberEdit* experienceEdit_ = nullptr;   // 编辑框83
  QComboBox* attackStyleCombo_ = nullptr;  // 组合框46
  std::array<QComboBox*, kSpellCount> spellCombos_{};
  std::array<QComboBox*, kSpellCount> spellLevelCombos_{};
  NumberEdit* extraQiEdit_ = nullptr;      // 编辑框84
  QComboBox* dropCombo_ = nullptr;         // 组合框42
  NumberEdit* dropCountEdit_ = nullptr;    // 编辑框85
  QComboBox* corpseCombo_ = nullptr;       // 组合框43
  QComboBox* usedSpellCombo_ = nullptr;    // 组合框44
  NumberEdit* chanceEdit_ = nullptr;       // 编辑框86
  QComboBox* stolenCombo_ = nullptr;       // 组合框45
  NumberEdit* stolenCountEdit_ = nullptr;  // 编辑框87
  NumberEdit* moneyEdit_ = nullptr;        // 编辑框88
};

}  // namespace vellmora
