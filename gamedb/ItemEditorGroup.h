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

// "物品参数修改": every field of one record of the game's item parameter table (800 bytes
// per item kind), written back as soon as the player changes its control. The groups
// shown follow the item's type: weapon statuses for weapons, item effects for recovery
// items, thrown weapons and treasures, attributes for all but the first two types, the
// smelting recipe for corpse materials.
class ItemEditorGroup final : public gamedb::RecordEditorGroup {
  Q_OBJECT

 public:
  ItemEditorGroup(AppContext& context, QWidget* parent);

  static constexpr uint32_t kRecordSize = 0x320;
  static constexpr int kRecordCount = 501;
  static constexpr int kAttributeCount = 12;
  static constexpr int kEffectSlotCount = 25;
  static constexpr int kExtraEffectCount = 4;
  static constexpr int kFlagCount = 10;
  static constexpr int kPairRowCount = 4;
  static constexpr int kShownOnlyCount = 5;

 private:
  void createWidgets() override;
  QWidget* createHeader();
  QGroupBox* createAttributeGroup();
  QGroupBox* createWeaponGroup();
  QGroupBox* createEffectGroup();
  QGroupBox* createRecipeGroup();
  void connectWidgets() override;
  void ShowRecord(int row) override;

  void ShowSpecialEffect(int typeIndex, uint8_t code);
  void ShowWeaponStatus();
  void ShowRecipe();

  // Handlers of the player's edits.
  void EnterName(const QString& text) override;
  void EnterDescription() override;
  void ToggleFlag(int flag);
  void ChoosePoison(int index);
  void EnterPoisonChance(qint64 chance);
  void ChoosePair(int row, int index);
  void EnterPairChance(int row, qint64 chance);
  void ChooseStatus(int index);
  void EnterStatusChance(qint64 chance);

  // The base holds the address box 编辑框115, the name box 编辑框82 and the description 编辑框89.

  QLineEdit* idEdit_ = nullptr;           // 编辑框81
  QComboBox* modelCombo_ = nullptr;       // 组合框56
  NumberEdit* priceEdit_ = nullptr;       // 编辑框90
  NumberEdit* antiqueEdit_ = nullptr;     // 编辑框91
  QComboBox* typeCombo_ = nullptr;        // 组合框53
  QComboBox* weaponKindCombo_ = nullptr;  // 组合框57
  QComboBox* specialCombo_ = nullptr;     // 组合框54
  QComboBox* rangeCombo_ = nullptr;       // 组合框58
  std::array<QCheckBox*, kFlagCount> flagBoxes_{};
  std::array<QComboBox*, kAttributeCount> modeCombos_{};
  std::array<NumberEdit*, kAttributeCount> valueEdits_{};
  std::array<QLineEdit*, kShownOnlyCount> shownOnlyEdits_{};

  QGroupBox* attributeGroup_ = nullptr;  // 分组框32
  QGroupBox* weaponGroup_ = nullptr;     // 分组框20
  QGroupBox* effectGroup_ = nullptr;     // 分组框21
  QGroupBox* recipeGroup_ = nullptr;     // 分组框41

  QComboBox* poisonCombo_ = nullptr;  // 组合框68
  NumberEdit* poisonChance_ = nullptr;
  std::array<QComboBox*, kPairRowCount> pairCombos_{};
  std::array<NumberEdit*, kPairRowCount> pairChances_{};
  QComboBox* statusCombo_ = nullptr;  // 组合框72
  NumberEdit* statusChance_ = nullptr;

  std::array<QComboBox*, kEffectSlotCount + kExtraEffectCount> effectCombos_{};

  QComboBox* ownerCombo_ = nullptr;     // 组合框201
  QComboBox* partnerCombo_ = nullptr;   // 组合框197
  QComboBox* productCombo_ = nullptr;   // 组合框205
  NumberEdit* affinityEdit_ = nullptr;  // 编辑框239
};

}  // namespace vellmora
