// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamedb/ItemEditorGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/AppContext.h"
#include "app/CatalogueFiller.h"
#include "app/FormNames.h"
#include "app/NumberEdit.h"
#include "gamedb/GameDbShared.h"

namespace vellmora {

using gamedb::AddLabelled;
using gamedb::NewCatalogueCombo;
using gamedb::NewCombo;
using gamedb::NewNumber;
using gamedb::NewShownOnly;
using gamedb::NewValueCombo;
using gamedb::ShowIndex;
using gamedb::ShowItemValue;

namespace {

// Fields of an item record.
constexpr uint32_t kId = 0x000;
constexpr uint32_t kName = 0x004;
constexpr uint32_t kModel = 0x024;
constexpr uint32_t kDescription = 0x060;
constexpr uint32_t kPrice = 0x260;
constexpr uint32_t kType = 0x264;
constexpr uint32_t kWeaponKind = 0x265;
constexpr uint32_t kFlags = 0x266;  // five members who may use it, then five element marks
constexpr uint32_t kAntiqueValue = 0x270;
constexpr uint32_t kSpecial = 0x274;
constexpr uint32_t kRange = 0x275;
constexpr uint32_t kModes = 0x277;
constexpr uint32_t kValues = 0x284;
constexpr uint32_t kWeaponMarks = 0x29c;  // one per effect slot
constexpr uint32_t kEffectSlots = 0x2bc;  // 16-bit per slot
constexpr uint32_t kExtraEffects = 0x2f2;
constexpr uint32_t kShownOnly[] = {0x2fc, 0x300, 0x302, 0x304, 0x306};
constexpr uint32_t kOwner = 0x30c;
constexpr uint32_t kRecipePartner = 0x310;
constexpr uint32_t kRecipeProduct = 0x318;
constexpr uint32_t kAffinity = 0x31c;

constexpr int kNameBytes = 30;
constexpr int kDescriptionBytes = 192;
constexpr uint8_t kTextTrailer = 0xA0;

// Type indices (the type byte minus one).
constexpr int kRecovery = 0;
constexpr int kThrown = 1;
constexpr int kTreasure = 2;
constexpr int kArmour = 6;
constexpr int kAccessory = 9;
constexpr int kWeapon = 10;
constexpr int kCorpse = 11;

constexpr int kPoisonCount = 5;  // marks 0 to 4
constexpr int kPoisonNone = 5;   // "无" in the poison row
constexpr int kFirstStatusSlot = 13;
constexpr int kStatusCount = 12;  // 定 to 死亡
constexpr int kStatusNone = 12;   // "无" in the status row
constexpr int kOwnerNone = -1;

const char* const kAttributeLabels[] = {"精", "气", "神", "武", "防", "运",
                                        "速", "水", "火", "风", "雷", "土"};
const int kModeComboNumbers[] = {55, 59, 60, 61, 62, 63, 64, 65, 66, 73, 74, 75};
const char* const kEffectWords[] = {"风毒", "雷毒", "水毒", "火毒", "土毒", "武增", "武减", "防增",
                                    "防减", "运增", "运减", "速增", "速减", "定",   "封",   "禁",
                                    "眠",   "乱",   "狂",   "镜",   "壁",   "界",   "隐",   "濒死",
                                    "死亡", "避邪", "退魔", "神眼", "精进"};
const char* const kFlagCaptions[] = {"沐川", "苏棠", "芷萝", "岚汐", "墨崖",
                                     "水",   "火",   "风",   "雷",   "土"};
const char* const kShownOnlyLabels[] = {"连击", "气耗", "神耗", "暴击", "特技"};

// The four weapon rows that raise or lower one attribute: their label, combo box, chance
// box and the first of their two effect slots (the second lowers).
struct PairRow {
  const char* label;
  int comboNumber;
  int chanceNumber;
  int firstSlot;
};
constexpr PairRow kPairRows[ItemEditorGroup::kPairRowCount] = {
    {"武", 67, 110, 5}, {"防", 69, 111, 7}, {"速", 70, 112, 9}, {"运", 71, 113, 11}};
constexpr int kRaised = 1;
constexpr int kLowered = 256;

// The special effects an item of each type can carry, with the game's codes.
struct SpecialEntry {
  const char* name;
  int code;
};
const SpecialEntry kThrownSpecials[] = {{"通常", 0}, {"穿甲", 1}, {"连射", 2}};
const SpecialEntry kRecoverySpecials[] = {
    {"通常", 0},    {"复活", 1},      {"解毒", 2},      {"解封", 3},
    {"解定", 4},    {"解眠", 5},      {"解乱", 6},      {"解狂", 7},
    {"驱邪", 8},    {"全体回复", 9},  {"回复精", 10},   {"回复气", 11},
    {"回复神", 12}, {"五灵回复", 13}, {"百毒不侵", 14}, {"起死回生", 15}};
const SpecialEntry kWeaponSpecials[] = {
    {"通常", 0}, {"枪剑类", 22}, {"杖刀类", 23}, {"弓轮镰类", 24}};
const SpecialEntry kAccessorySpecials[] = {{"通常", 0},  {"避毒", 20}, {"避邪", 21},
                                           {"疾行", 22}, {"聚气", 23}, {"凝神", 24}};
const SpecialEntry kArmourSpecials[] = {{"通常", 0}, {"反震", 32}};

template <size_t N>
void FillSpecials(QComboBox* combo, const SpecialEntry (&entries)[N]) {
  for (const SpecialEntry& entry : entries) {
    combo->addItem(QString::fromUtf8(entry.name), entry.code);
  }
}

uint32_t EffectSlot(int slot) {
  return kEffectSlots + 2 * static_cast<uint32_t>(slot);
}

const gamedb::RecordTable kItemTable = {&AddressTable::ItemParamTableAddr,
                                        ItemEditorGroup::kRecordSize, kName, kDescription,
                                        "超级列表框3"};

}  // namespace

ItemEditorGroup::ItemEditorGroup(AppContext& context, QWidget* parent)
    : RecordEditorGroup(context, kItemTable, parent) {}

void ItemEditorGroup::createWidgets() {
  auto* column = new QVBoxLayout(this);
  column->addWidget(createHeader());
  auto* middle = new QHBoxLayout;
  middle->addWidget(createAttributeGroup(), 0, Qt::AlignTop | Qt::AlignLeft);
  middle->addWidget(createWeaponGroup(), 0, Qt::AlignTop | Qt::AlignLeft);
  middle->addWidget(createRecipeGroup(), 0, Qt::AlignTop | Qt::AlignLeft);
  middle->addStretch();
  column->addLayout(middle);
  column->addWidget(createEffectGroup());
  descriptionEdit_ = new QPlainTextEdit(this);
  descriptionEdit_->setObjectName(QStringLiteral("编辑框89"));
  descriptionEdit_->setMaximumHeight(60);
  column->addWidget(descriptionEdit_);
  column->addStretch();
}

QWidget* ItemEditorGroup::createHeader() {
  auto* header = new QWidget(this);
  auto* grid = new QGridLayout(header);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setVerticalSpacing(3);

  idEdit_ = NewShownOnly(header, QStringLiteral("编辑框81"));
  nameEdit_ = new NumberEdit(QStringLiteral("编辑框82"), header);
  nameEdit_->setMaximumWidth(140);
  addressEdit_ = NewShownOnly(header, QStringLiteral("编辑框115"));
  AddLabelled(grid, 0, 0, QStringLiteral("代码"), idEdit_);
  AddLabelled(grid, 0, 3, QStringLiteral("名称"), nameEdit_);
  AddLabelled(grid, 0, 6, QStringLiteral("内存地址"), addressEdit_);

  typeCombo_ = NewCombo(header, QStringLiteral("组合框53"),
                        {"恢复", "暗器", "仙宝", "古董", "矿石", "剧情", "防具", "头戴", "脚穿",
                         "饰品", "武器", "尸块"});
  weaponKindCombo_ = NewCombo(header, QStringLiteral("组合框57"),
                              {"其它", "枪", "剑", "杖", "刀", "弓", "轮", "镰"});
  modelCombo_ = NewCatalogueCombo(header, 56);
  AddLabelled(grid, 1, 0, QStringLiteral("类型"), typeCombo_);
  AddLabelled(grid, 1, 3, QStringLiteral("武器"), weaponKindCombo_);
  AddLabelled(grid, 1, 6, QStringLiteral("模型"), modelCombo_);

  priceEdit_ = NewNumber(header, 90, 90);
  antiqueEdit_ = NewNumber(header, 91, 90);
  specialCombo_ = new QComboBox(header);
  specialCombo_->setObjectName(QStringLiteral("组合框54"));
  specialCombo_->setMinimumContentsLength(6);
  specialCombo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  rangeCombo_ = NewCombo(header, QStringLiteral("组合框58"),
                         {"通常", "我单", "我全", "敌单", "敌全", "敌行", "敌列"});
  AddLabelled(grid, 2, 0, QStringLiteral("价格"), priceEdit_);
  AddLabelled(grid, 2, 3, QStringLiteral("古值"), antiqueEdit_);
  AddLabelled(grid, 2, 6, QStringLiteral("特殊"), specialCombo_);
  AddLabelled(grid, 2, 9, QStringLiteral("范围"), rangeCombo_);

  auto* flagRow = new QHBoxLayout;
  for (int flag = 0; flag < kFlagCount; ++flag) {
    flagBoxes_[flag] = new QCheckBox(QString::fromUtf8(kFlagCaptions[flag]), header);
    flagBoxes_[flag]->setObjectName(FormName("选择框", 37 + flag));
    flagRow->addWidget(flagBoxes_[flag]);
    if (flag == 4) {
      flagRow->addSpacing(16);
    }
  }
  flagRow->addStretch();
  grid->addLayout(flagRow, 3, 0, 1, 11);

  // 精, 气 and 神 sit in the group itself, each value box right of its mode box; the other
  // attributes have a group of their own.
  for (int a = 0; a < 3; ++a) {
    modeCombos_[a] = NewCombo(header, FormName("组合框", kModeComboNumbers[a]),
                              {"数  值", "百分比", "？？？", "永  久"});
    valueEdits_[a] = NewNumber(header, 92 + a);
    AddLabelled(grid, 4, 3 * a, QString::fromUtf8(kAttributeLabels[a]), modeCombos_[a]);
    grid->addWidget(valueEdits_[a], 4, 3 * a + 2);
  }

  auto* shownRow = new QHBoxLayout;
  for (int k = 0; k < kShownOnlyCount; ++k) {
    shownOnlyEdits_[k] = NewShownOnly(header, FormName("编辑框", 104 + k));
    shownOnlyEdits_[k]->setMaximumWidth(55);
    shownRow->addWidget(new QLabel(QString::fromUtf8(kShownOnlyLabels[k]), header));
    shownRow->addWidget(shownOnlyEdits_[k]);
  }
  shownRow->addStretch();
  grid->addLayout(shownRow, 5, 0, 1, 11);
  grid->setColumnStretch(11, 1);
  return header;
}

QGroupBox* ItemEditorGroup::createAttributeGroup() {
  attributeGroup_ = new QGroupBox(this);
  attributeGroup_->setObjectName(QStringLiteral("分组框32"));
  auto* grid = new QGridLayout(attributeGroup_);
  grid->setVerticalSpacing(3);
  for (int a = 3; a < kAttributeCount; ++a) {
    const int row = a - 3;
    modeCombos_[a] = NewCombo(attributeGroup_, FormName("组合框", kModeComboNumbers[a]),
                              {"数  值", "百分比", "？？？", "永  久"});
    valueEdits_[a] = NewNumber(attributeGroup_, 92 + a);
    AddLabelled(grid, row, 0, QString::fromUtf8(kAttributeLabels[a]), modeCombos_[a]);
    grid->addWidget(valueEdits_[a], row, 2);
  }
  return attributeGroup_;
}

QGroupBox* ItemEditorGroup::createWeaponGroup() {
  weaponGroup_ = new QGroupBox(QStringLiteral("武器状态"), this);
  weaponGroup_->setObjectName(QStringLiteral("分组框20"));
  auto* grid = new QGridLayout(weaponGroup_);
  grid->setVerticalSpacing(3);
  int row = 0;
  const auto addRow = [&](const char* label, QComboBox* combo, NumberEdit* chance) {
    AddLabelled(grid, row, 0, QString::fromUtf8(label), combo);
    AddLabelled(grid, row, 2, QStringLiteral("概率"), chance);
    ++row;
  };
  poisonCombo_ = NewCombo(weaponGroup_, QStringLiteral("组合框68"),
                          {"风毒", "雷毒", "水毒", "火毒", "土毒", "无"});
  poisonChance_ = NewNumber(weaponGroup_, 109, 60);
  addRow("中毒", poisonCombo_, poisonChance_);
  for (int r = 0; r < kPairRowCount; ++r) {
    pairCombos_[r] = NewValueCombo(weaponGroup_, FormName("组合框", kPairRows[r].comboNumber),
                                   {{"无", 0}, {"升", kRaised}, {"降", kLowered}});
    pairChances_[r] = NewNumber(weaponGroup_, kPairRows[r].chanceNumber, 60);
    addRow(kPairRows[r].label, pairCombos_[r], pairChances_[r]);
  }
  statusCombo_ = NewCombo(
      weaponGroup_, QStringLiteral("组合框72"),
      {"定", "封", "禁", "眠", "乱", "狂 ", "镜", "壁", "界", "隐 ", "濒死", "死亡", "无"});
  statusChance_ = NewNumber(weaponGroup_, 114, 60);
  addRow("状态", statusCombo_, statusChance_);
  return weaponGroup_;
}

QGroupBox* ItemEditorGroup::createRecipeGroup() {
  recipeGroup_ = new QGroupBox(this);
  recipeGroup_->setObjectName(QStringLiteral("分组框41"));
  auto* grid = new QGridLayout(recipeGroup_);
  grid->setVerticalSpacing(3);
  ownerCombo_ =
      NewCombo(recipeGroup_, QStringLiteral("组合框201"), {"无", "苏棠", "芷萝", "岚汐", "墨崖"});
  partnerCombo_ = new QComboBox(recipeGroup_);
  partnerCombo_->setObjectName(QStringLiteral("组合框197"));
  productCombo_ = new QComboBox(recipeGroup_);
  productCombo_->setObjectName(QStringLiteral("组合框205"));
  affinityEdit_ = NewNumber(recipeGroup_, 239);
  AddLabelled(grid, 0, 0, QStringLiteral("拥有人物"), ownerCombo_);
  AddLabelled(grid, 1, 0, QStringLiteral("当前物品＋"), partnerCombo_);
  AddLabelled(grid, 2, 0, QStringLiteral("＝"), productCombo_);
  AddLabelled(grid, 3, 0, QStringLiteral("需要的好感度"), affinityEdit_);
  return recipeGroup_;
}

QGroupBox* ItemEditorGroup::createEffectGroup() {
  effectGroup_ = new QGroupBox(QStringLiteral("物品效果"), this);
  effectGroup_->setObjectName(QStringLiteral("分组框21"));
  auto* grid = new QGridLayout(effectGroup_);
  grid->setVerticalSpacing(3);
  constexpr int kColumns = 6;
  for (int e = 0; e < kEffectSlotCount + kExtraEffectCount; ++e) {
    const QString word = QString::fromUtf8(kEffectWords[e]);
    auto* combo = new QComboBox(effectGroup_);
    combo->setObjectName(FormName("组合框", 76 + e));
    combo->addItems(
        {word + QStringLiteral("无"), word + QStringLiteral("加"), word + QStringLiteral("解")});
    effectCombos_[e] = combo;
    grid->addWidget(combo, e / kColumns, e % kColumns);
  }
  return effectGroup_;
}

void ItemEditorGroup::connectWidgets() {
  ConnectNumber(priceEdit_, &ItemEditorGroup::WriteInt32, kPrice);
  ConnectNumber(antiqueEdit_, &ItemEditorGroup::WriteInt32, kAntiqueValue);
  connect(typeCombo_, &QComboBox::activated, this, [this](int index) {
    WriteByte(kType, index + 1);
    context_.sounds.PlayOnSound();
  });
  ConnectChoice(weaponKindCombo_, &ItemEditorGroup::WriteByte, kWeaponKind, false);
  ConnectChoice(modelCombo_, &ItemEditorGroup::WriteInt32, kModel, true);
  ConnectChoice(specialCombo_, &ItemEditorGroup::WriteByte, kSpecial, true);
  ConnectChoice(rangeCombo_, &ItemEditorGroup::WriteByte, kRange, false);
  for (int flag = 0; flag < kFlagCount; ++flag) {
    connect(flagBoxes_[flag], &QCheckBox::clicked, this, [this, flag] { ToggleFlag(flag); });
  }
  for (int a = 0; a < kAttributeCount; ++a) {
    const uint32_t slot = static_cast<uint32_t>(a);
    ConnectChoice(modeCombos_[a], &ItemEditorGroup::WriteByte, kModes + slot, false);
    ConnectNumber(valueEdits_[a], &ItemEditorGroup::WriteInt16, kValues + 2 * slot);
  }
  for (int s = 0; s < kEffectSlotCount; ++s) {
    ConnectChoice(effectCombos_[s], &ItemEditorGroup::WriteInt16, EffectSlot(s), false);
  }
  for (int e = 0; e < kExtraEffectCount; ++e) {
    ConnectChoice(effectCombos_[kEffectSlotCount + e], &ItemEditorGroup::WriteInt16,
                  kExtraEffects + 2 * static_cast<uint32_t>(e), false);
  }
  connect(poisonCombo_, &QComboBox::activated, this, &ItemEditorGroup::ChoosePoison);
  connect(poisonChance_, &NumberEdit::entered, this,
          [this](const QString&, qint64 chance) { EnterPoisonChance(chance); });
  for (int r = 0; r < kPairRowCount; ++r) {
    connect(pairCombos_[r], &QComboBox::activated, this,
            [this, r](int index) { ChoosePair(r, index); });
    connect(pairChances_[r], &NumberEdit::entered, this,
            [this, r](const QString&, qint64 chance) { EnterPairChance(r, chance); });
  }
  connect(statusCombo_, &QComboBox::activated, this, &ItemEditorGroup::ChooseStatus);
  connect(statusChance_, &NumberEdit::entered, this,
          [this](const QString&, qint64 chance) { EnterStatusChance(chance); });
  connect(ownerCombo_, &QComboBox::activated, this, [this](int index) {
    WriteInt32(kOwner, index == 0 ? kOwnerNone : index);
    context_.sounds.PlayOnSound();
  });
  ConnectChoice(partnerCombo_, &ItemEditorGroup::WriteInt32, kRecipePartner, true);
  ConnectChoice(productCombo_, &ItemEditorGroup::WriteInt32, kRecipeProduct, true);
  ConnectNumber(affinityEdit_, &ItemEditorGroup::WriteInt32, kAffinity);
}

void ItemEditorGroup::ShowRecord(int row) {
  idEdit_->setText(QString::number(FieldInt32(kId)));
  // The model box shows the item's own catalogue row; the game's model field is not read.
  ShowIndex(modelCombo_, row);
  priceEdit_->ShowNumber(FieldInt32(kPrice));

  const int typeIndex = FieldByte(kType) - 1;
  ShowIndex(typeCombo_, typeIndex);
  if (typeIndex == kWeapon) {
    ShowIndex(weaponKindCombo_, FieldByte(kWeaponKind));
  }
  weaponKindCombo_->setEnabled(typeIndex == kWeapon);
  for (int flag = 0; flag < kFlagCount; ++flag) {
    flagBoxes_[flag]->setChecked(FieldByte(kFlags + static_cast<uint32_t>(flag)) != 0);
  }
  antiqueEdit_->ShowNumber(FieldInt32(kAntiqueValue));
  ShowSpecialEffect(typeIndex, FieldByte(kSpecial));
  ShowIndex(rangeCombo_, FieldByte(kRange));
  for (int a = 0; a < kAttributeCount; ++a) {
    const uint32_t slot = static_cast<uint32_t>(a);
    ShowIndex(modeCombos_[a], FieldByte(kModes + slot));
    valueEdits_[a]->ShowNumber(FieldInt16(kValues + 2 * slot));
  }
  if (typeIndex == kWeapon) {
    ShowWeaponStatus();
  }
  weaponGroup_->setVisible(typeIndex == kWeapon);
  effectGroup_->setVisible(typeIndex == kRecovery || typeIndex == kThrown ||
                           typeIndex == kTreasure);
  for (int k = 0; k < kShownOnlyCount; ++k) {
    shownOnlyEdits_[k]->setText(QString::number(FieldInt16(kShownOnly[k])));
  }
  for (int s = 0; s < kEffectSlotCount; ++s) {
    ShowIndex(effectCombos_[s], FieldInt16(EffectSlot(s)));
  }
  for (int e = 0; e < kExtraEffectCount; ++e) {
    ShowIndex(effectCombos_[kEffectSlotCount + e],
              FieldInt16(kExtraEffects + 2 * static_cast<uint32_t>(e)));
  }
  attributeGroup_->setVisible(typeIndex != kRecovery && typeIndex != kThrown);
  if (typeIndex == kCorpse) {
    ShowRecipe();
  }
  recipeGroup_->setVisible(typeIndex == kCorpse);
}

void ItemEditorGroup::ShowSpecialEffect(int typeIndex, uint8_t code) {
  const QSignalBlocker blocker(specialCombo_);
  int index = code;
  switch (typeIndex) {
    case kThrown:
      specialCombo_->clear();
      FillSpecials(specialCombo_, kThrownSpecials);
      break;
    case kRecovery:
    case kTreasure:
      specialCombo_->clear();
      FillSpecials(specialCombo_, kRecoverySpecials);
      break;
    case kWeapon:
      specialCombo_->clear();
      FillSpecials(specialCombo_, kWeaponSpecials);
      index = code == 0 ? 0 : code - 21;
      break;
    case kAccessory:
      specialCombo_->clear();
      FillSpecials(specialCombo_, kAccessorySpecials);
      index = code == 0 ? 0 : code - 19;
      break;
    case kArmour:
      specialCombo_->clear();
      FillSpecials(specialCombo_, kArmourSpecials);
      index = code != 0 ? 1 : 0;
      break;
    default:
      // No special effect for this type: the box keeps its list and is switched off.
      specialCombo_->setEnabled(false);
      return;
  }
  ShowIndex(specialCombo_, index);
  specialCombo_->setEnabled(true);
}

void ItemEditorGroup::ShowWeaponStatus() {
  const auto mark = [this](int slot) {
    return FieldByte(kWeaponMarks + static_cast<uint32_t>(slot));
  };
  const auto chance = [this](int slot) { return FieldInt16(EffectSlot(slot)); };

  int poison = kPoisonNone;
  for (int i = 0; i < kPoisonCount && poison == kPoisonNone; ++i) {
    poison = mark(i) == 1 ? i : kPoisonNone;
  }
  ShowIndex(poisonCombo_, poison);
  poisonChance_->ShowNumber(poison == kPoisonNone ? 0 : chance(poison));

  for (int r = 0; r < kPairRowCount; ++r) {
    // The row's two marks read together: 1 when the first is set, 256 when the second is.
    const int marks = FieldInt16(kWeaponMarks + static_cast<uint32_t>(kPairRows[r].firstSlot));
    const int index = marks <= 200 ? marks : marks - 254;
    ShowIndex(pairCombos_[r], index);
    const int slot = kPairRows[r].firstSlot + (index == 2 ? 1 : 0);
    pairChances_[r]->ShowNumber(chance(slot));
  }

  int status = kStatusNone;
  for (int i = 0; i < kStatusCount && status == kStatusNone; ++i) {
    status = mark(kFirstStatusSlot + i) == 1 ? i : kStatusNone;
  }
  ShowIndex(statusCombo_, status);
  statusChance_->ShowNumber(status == kStatusNone ? 0 : chance(kFirstStatusSlot + status));
}

void ItemEditorGroup::ShowRecipe() {
  const int32_t owner = FieldInt32(kOwner);
  ShowIndex(ownerCombo_, owner == kOwnerNone ? 0 : owner);
  ShowItemValue(partnerCombo_, FieldInt32(kRecipePartner));
  ShowItemValue(productCombo_, FieldInt32(kRecipeProduct));
  affinityEdit_->ShowNumber(FieldInt32(kAffinity));
}

void ItemEditorGroup::EnterName(const QString& text) {
  if (!HasRecord()) {
    return;
  }
  const QString name = WriteRecordText(kName, text, kNameBytes, kTextTrailer);
  if (QTreeWidgetItem* row = SelectedNameItem()) {
    row->setText(0, name);
  }
}

void ItemEditorGroup::EnterDescription() {
  WriteRecordText(kDescription, descriptionEdit_->toPlainText(), kDescriptionBytes, kTextTrailer);
}

void ItemEditorGroup::ToggleFlag(int flag) {
  const bool on = FlipFlagByte(kFlags + static_cast<uint32_t>(flag));
  flagBoxes_[flag]->setChecked(on);
  context_.sounds.PlaySwitchSound(on);
}

void ItemEditorGroup::ChoosePoison(int index) {
  if (index == kPoisonNone) {
    for (int i = 0; i < kPoisonCount; ++i) {
      WriteByte(kWeaponMarks + static_cast<uint32_t>(i), 0);
    }
  } else {
    WriteByte(kWeaponMarks + static_cast<uint32_t>(index), 1);
  }
  poisonChance_->EnterText(QStringLiteral("0"));
  context_.sounds.PlayOnSound();
}

void ItemEditorGroup::EnterPoisonChance(qint64 chance) {
  const int index = poisonCombo_->currentIndex();
  if (index >= 0 && index < kPoisonCount) {
    WriteInt16(EffectSlot(index), chance);
  }
}

void ItemEditorGroup::ChoosePair(int row, int index) {
  WriteInt16(kWeaponMarks + static_cast<uint32_t>(kPairRows[row].firstSlot),
             ComboItemValue(*pairCombos_[row], index));
  pairChances_[row]->EnterText(QStringLiteral("0"));
  context_.sounds.PlayOnSound();
}

void ItemEditorGroup::EnterPairChance(int row, qint64 chance) {
  const int first = kPairRows[row].firstSlot;
  switch (pairCombos_[row]->currentIndex()) {
    case 0:
      // Neither raised nor lowered: both chances go, whatever was typed.
      WriteInt32(EffectSlot(first), 0);
      break;
    case 1:
      WriteInt16(EffectSlot(first), chance);
      break;
    case 2:
      WriteInt16(EffectSlot(first + 1), chance);
      break;
    default:
      break;
  }
}

void ItemEditorGroup::ChooseStatus(int index) {
  if (index == kStatusNone) {
    for (int i = 0; i < kStatusCount; ++i) {
      WriteByte(kWeaponMarks + static_cast<uint32_t>(kFirstStatusSlot + i), 0);
    }
  } else {
    WriteByte(kWeaponMarks + static_cast<uint32_t>(kFirstStatusSlot + index), 1);
  }
  statusChance_->EnterText(QStringLiteral("0"));
  context_.sounds.PlayOnSound();
}

void ItemEditorGroup::EnterStatusChance(qint64 chance) {
  const int index = statusCombo_->currentIndex();
  if (index >= 0 && index < kStatusCount) {
    WriteInt16(EffectSlot(kFirstStatusSlot + index), chance);
  }
}

}  // namespace vellmora
