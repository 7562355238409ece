// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamedb/EnemyEditorGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <vector>

#include "app/AppContext.h"
#include "app/FormNames.h"
#include "app/NumberEdit.h"
#include "gamedb/GameDbShared.h"

namespace vellmora {

using gamedb::AddLabelled;
using gamedb::NewCatalogueCombo;
using gamedb::NewCombo;
using gamedb::NewNamedLabel;
using gamedb::NewNumber;
using gamedb::NewShownOnly;
using gamedb::NewValueCombo;
using gamedb::ShowIndex;
using gamedb::ShowItemValue;

namespace {

// Fields of an enemy record, from R; the code lies before it.
constexpr uint32_t kCodeBeforeRecord = 0x4;
constexpr uint32_t kRace = 0x000;
constexpr uint32_t kDescription = 0x002;
constexpr uint32_t kModel = 0x202;
constexpr uint32_t kName = EnemyEditorGroup::kNameOffset;
// The boxes follow this order: value k lies at 0x274 + 4 * k, so kValueLabels and kValueCount must
// keep step with it. The last one, k = 12, is at 0x2a4.
constexpr uint32_t kValues = 0x274;  // 13 × 32-bit
// Each pair is read as one 16-bit number made of two flag bytes. On little-endian memory the first
// byte gives 1 (raised) and the second 256 (lowered). Entry p belongs to kPairCombos[p].
constexpr uint32_t kPairs[] = {0x2ad, 0x2af, 0x2b1, 0x2b3};
// Ten single bytes, 0x2b5 to 0x2be, in the order of the status box's first ten entries.
constexpr uint32_t kStatusFlags = 0x2b5;  // 定 to 隐
constexpr uint32_t kAntiPoison = 0x2c1;
constexpr uint32_t kExperience = 0x2e0;
constexpr uint32_t kAttackStyle = 0x2e8;
constexpr uint32_t kSpells = 0x2f4;
// One byte per spell, starting right after the four 32-bit spell values: 0x2f4 + 4 * 4 = 0x304.
constexpr uint32_t kSpellLevels = 0x304;
constexpr uint32_t kExtraQi = 0x308;
constexpr uint32_t kDrop = 0x334;
constexpr uint32_t kDropCount = 0x338;
constexpr uint32_t kCorpse = 0x33c;
constexpr uint32_t kUsedSpell = 0x340;
constexpr uint32_t kChance = 0x344;
constexpr uint32_t kStolen = 0x348;
constexpr uint32_t kStolenCount = 0x34c;
constexpr uint32_t kMoney = 0x34e;

// The text areas a text write clears first, and the longest text it keeps.
constexpr uint32_t kDescriptionArea = 456;
// With the NUL and the trailer byte the longest text takes 452 bytes, which stays inside the 456
// cleared ones and well before the model at 0x202.
constexpr int kDescriptionBytes = 450;
constexpr uint32_t kNameArea = 24;
// 28 bytes, the NUL and the trailer end at 0x254 + 30 = 0x272, just before the first value at
// 0x274. A longer limit would run into the level.
constexpr int kNameBytes = 28;
constexpr uint8_t kTextTrailer = 0xA0;

constexpr int kStatusFlagCount = 10;
// Index of "无", the status box's last entry. It equals the flag count because the flags take
// indexes 0 to 9, so a new status has to change both constants and the box's entries.
constexpr int kStatusNone = 10;
// The record holds the attack style as 900 plus the box's index: the fourth entry, index 3, is
// 903.
constexpr int kAttackStyleBase = 900;
// The list rows of the party members keep their own text when a name is typed.
constexpr int kFirstEnemyRow = 5;
// Corpse materials come before this item-catalogue row.
constexpr int kCorpseRows = 409;

// The number boxes are wider than the other editors'.
constexpr int kNumberWidth = 80;

const char* const kValueLabels[] = {"等级", "精", "气", "神", "武", "防", "速",
                                    "运",   "水", "火", "雷", "风", "土"};

// One raise/lower box: its label, the number in its object name and the texts of its three
// choices.
struct PairCombo {
  const char* label;
  int number;
  const char* none;
  const char* raised;
  const char* lowered;
};
// The third and fourth boxes stand beside the labels of each other's attribute, as the
// game's own editor has them.
constexpr PairCombo kPairCombos[] = {{"武", 48, "武无", "武升", "武降"},
                                     {"防", 49, "防无", "防升", "防降"},
                                     {"运", 50, "速无", "速升", "速降"},
                                     {"速", 51, "运无", "运升", "运降"}};

// The address table's member is named rather than its value, so the table's base is not fixed
// here. The list name has to match the one in kEnemyList, whose rows stand for the same records.
const gamedb::RecordTable kEnemyTable = {&AddressTable::EnemyTableAddr,
                                         EnemyEditorGroup::kRecordSize, kName, kDescription,
                                         "超级列表框2"};

}  // namespace

EnemyEditorGroup::EnemyEditorGroup(AppContext& context, QWidget* parent)
    : RecordEditorGroup(context, kEnemyTable, parent) {}

// Makes every box that connectWidgets and ShowRecord use, so it has to run before both. The
// address, name and description boxes are stored in members of the base class.
void EnemyEditorGroup::createWidgets() {
  auto* grid = new QGridLayout(this);
  grid->setVerticalSpacing(3);

  addressEdit_ = NewShownOnly(this, QStringLiteral("编辑框116"));
  codeEdit_ = NewShownOnly(this, QStringLiteral("编辑框64"));
  raceCombo_ = NewCombo(this, QStringLiteral("组合框33"), {"人", "妖", "仙", "神", "鬼", "魔"});
  nameEdit_ = new NumberEdit(QStringLiteral("编辑框79"), this);
  nameEdit_->setMaximumWidth(140);
  grid->addWidget(NewNamedLabel(this, QStringLiteral("透明标签118"), QStringLiteral("内存地址")), 0,
                  0, Qt::AlignRight);
  grid->addWidget(addressEdit_, 0, 1);
  grid->addWidget(NewNamedLabel(this, QStringLiteral("透明标签48"), QStringLiteral("代码")), 0, 2,
                  Qt::AlignRight);
  grid->addWidget(codeEdit_, 0, 3);
  AddLabelled(grid, 0, 4, QStringLiteral("种族"), raceCombo_);
  AddLabelled(grid, 1, 0, QStringLiteral("名称"), nameEdit_);

  // Level and the vitals, the attributes, then the elements: four to a row.
  for (int k = 0; k < kValueCount; ++k) {
    // Takes box numbers 66 to 78; the name box is 79. Value k goes to row 2 + k / 4, so k = 5
    // lands in row 3, second pair of columns. Thirteen values end in row 5, and row 6 is used by
    // the boxes that follow.
    valueEdits_[k] = NewNumber(this, 66 + k, kNumberWidth);
    AddLabelled(grid, 2 + k / 4, 2 * (k % 4), QString::fromUtf8(kValueLabels[k]), valueEdits_[k]);
  }
  experienceEdit_ = NewNumber(this, 83, kNumberWidth);
  moneyEdit_ = NewNumber(this, 88, kNumberWidth);
  extraQiEdit_ = NewNumber(this, 84, kNumberWidth);
  AddLabelled(grid, 6, 0, QStringLiteral("经"), experienceEdit_);
  AddLabelled(grid, 6, 2, QStringLiteral("金钱"), moneyEdit_);
  AddLabelled(grid, 6, 4, QStringLiteral("加气"), extraQiEdit_);

  attackStyleCombo_ = NewCatalogueCombo(this, 46);
  modelCombo_ = NewCatalogueCombo(this, 47);
  AddLabelled(grid, 7, 0, QStringLiteral("攻击方式"), attackStyleCombo_);
  AddLabelled(grid, 7, 2, QStringLiteral("人物模型"), modelCombo_);

  for (int p = 0; p < kPairCount; ++p) {
    const PairCombo& pair = kPairCombos[p];
    // The entries carry the numbers the game stores, 0, 1 and 256, since the last one differs from
    // its index 2.
    pairCombos_[p] = NewValueCombo(this, FormName("组合框", pair.number),
                                   {{pair.none, 0}, {pair.raised, 1}, {pair.lowered, 256}});
    AddLabelled(grid, 8 + p / 2, 2 * (p % 2), QString::fromUtf8(pair.label), pairCombos_[p]);
  }
  // The order is that of the flag bytes from kStatusFlags on, because the index is used as the
  // offset; "无" must stay last.
  statusCombo_ = NewCombo(this, QStringLiteral("组合框52"),
                          {"定", "封", "禁", "眠", "乱", "狂", "镜", "壁", "界", "隐", "无"});
  antiPoisonBox_ = new QCheckBox(QStringLiteral("避毒"), this);
  antiPoisonBox_->setObjectName(QStringLiteral("选择框36"));
  AddLabelled(grid, 8, 4, QStringLiteral("状态"), statusCombo_);
  grid->addWidget(antiPoisonBox_, 9, 5);

  const char* const spellLabels[] = {"仙术一   等级", "仙术二   等级", "仙术三   等级",
                                     "仙术四   等级"};
  for (int k = 0; k < kSpellCount; ++k) {
    spellCombos_[k] = NewCatalogueCombo(this, 34 + k);
    // The entries stand for bytes 0 to 3, so "1级" is a stored 0.
    spellLevelCombos_[k] = NewCombo(this, FormName("组合框", 38 + k), {"1级", "2级", "3级", "4级"});
    AddLabelled(grid, 10 + k, 0, QString::fromUtf8(spellLabels[k]), spellCombos_[k]);
    grid->addWidget(spellLevelCombos_[k], 10 + k, 2);
  }

  dropCombo_ = NewCatalogueCombo(this, 42);
  dropCountEdit_ = NewNumber(this, 85, 60);
  corpseCombo_ = NewCatalogueCombo(this, 43);
  usedSpellCombo_ = NewCatalogueCombo(this, 44);
  chanceEdit_ = NewNumber(this, 86, 60);
  stolenCombo_ = NewCatalogueCombo(this, 45);
  stolenCountEdit_ = NewNumber(this, 87, 60);
  AddLabelled(grid, 14, 0, QStringLiteral("掉落物品    数量"), dropCombo_);
  grid->addWidget(dropCountEdit_, 14, 2);
  AddLabelled(grid, 15, 0, QStringLiteral("尸块名称   使用法术   概率"), corpseCombo_);
  grid->addWidget(usedSpellCombo_, 15, 2, 1, 2);
  grid->addWidget(chanceEdit_, 15, 4);
  AddLabelled(grid, 16, 0, QStringLiteral("偷窃物品    数量"), stolenCombo_);
  grid->addWidget(stolenCountEdit_, 16, 2);

  descriptionEdit_ = new QPlainTextEdit(this);
  descriptionEdit_->setObjectName(QStringLiteral("编辑框65"));
  descriptionEdit_->setMaximumHeight(80);
  grid->addWidget(descriptionEdit_, 17, 0, 1, 8);
  grid->setRowStretch(18, 1);
  grid->setColumnStretch(8, 1);
}

// Ties each box to its field's offset and to the writer of that field's width. The combo boxes use
// activated and the check box clicked, which Qt sends for the user's actions and not for
// setCurrentIndex or setChecked, so filling the boxes from a record does not write it back through
// them.
void EnemyEditorGroup::connectWidgets() {
  for (int k = 0; k < kValueCount; ++k) {
    ConnectNumber(valueEdits_[k], &EnemyEditorGroup::WriteInt32,
                  kValues + 4 * static_cast<uint32_t>(k));
  }
  ConnectNumber(experienceEdit_, &EnemyEditorGroup::WriteInt32, kExperience);
  ConnectNumber(extraQiEdit_, &EnemyEditorGroup::WriteInt32, kExtraQi);
  ConnectNumber(dropCountEdit_, &EnemyEditorGroup::WriteInt32, kDropCount);
  ConnectNumber(chanceEdit_, &EnemyEditorGroup::WriteInt32, kChance);
  // The stolen count and the money are neighbouring 16-bit fields, 0x34c and 0x34e. A 32-bit write
  // to the count would overwrite the money.
  ConnectNumber(stolenCountEdit_, &EnemyEditorGroup::WriteInt16, kStolenCount);
  ConnectNumber(moneyEdit_, &EnemyEditorGroup::WriteInt16, kMoney);
  connect(raceCombo_, &QComboBox::activated, this, [this](int index) {
    // Races are stored from 1: "人", index 0, is written as 1, and ShowRecord takes the 1 off
    // again.
    WriteInt16(kRace, index + 1);
    context_.sounds.PlayOnSound();
  });
  connect(attackStyleCombo_, &QComboBox::activated, this, [this](int index) {
    WriteInt32(kAttackStyle, index + kAttackStyleBase);
    context_.sounds.PlayOnSound();
  });
  ConnectChoice(modelCombo_, &EnemyEditorGroup::WriteInt32, kModel, true, true);
  for (int p = 0; p < kPairCount; ++p) {
    ConnectChoice(pairCombos_[p], &EnemyEditorGroup::WriteInt16, kPairs[p], true, true);
  }
  connect(statusCombo_, &QComboBox::activated, this, &EnemyEditorGroup::ChooseStatus);
  connect(antiPoisonBox_, &QCheckBox::clicked, this, &EnemyEditorGroup::ToggleAntiPoison);
  for (int k = 0; k < kSpellCount; ++k) {
    const uint32_t spell = static_cast<uint32_t>(k);
    ConnectChoice(spellCombos_[k], &EnemyEditorGroup::WriteInt32, kSpells + 4 * spell, true, false);
    ConnectChoice(spellLevelCombos_[k], &EnemyEditorGroup::WriteByte, kSpellLevels + spell, false,
                  false);
  }
  ConnectChoice(dropCombo_, &EnemyEditorGroup::WriteInt32, kDrop, true, false);
  ConnectChoice(corpseCombo_, &EnemyEditorGroup::WriteInt32, kCorpse, true, false);
  ConnectChoice(usedSpellCombo_, &EnemyEditorGroup::WriteInt32, kUsedSpell, true, false);
  ConnectChoice(stolenCombo_, &EnemyEditorGroup::WriteInt32, kStolen, true, false);
}

// Fills every box but the base's address, name and description from the record's memory, undoing
// the shifts the writers apply. It reads through recordAddress(), so the record's address must be
// set before the call.
void EnemyEditorGroup::ShowRecord(int row) {
  // The model box starts on the record's own row; the game's model field is not read.
  ShowIndex(modelCombo_, row);
  // The code lies 4 bytes before the record's start, so its address is built by subtraction
  // instead of with a field offset.
  codeEdit_->setText(QString::number(
      context_.memory.ReadInt32(context_.session.TargetPid, recordAddress() - kCodeBeforeRecord)));
  ShowIndex(raceCombo_, FieldInt16(kRace) - 1);
  for (int k = 0; k < kValueCount; ++k) {
    valueEdits_[k]->ShowNumber(FieldInt32(kValues + 4 * static_cast<uint32_t>(k)));
  }
  for (int p = 0; p < kPairCount; ++p) {
    // 0 none, 1 raised, 256 lowered; both flags set (257) matches no entry.
    const int flags = FieldInt16(kPairs[p]);
    // The large values are moved down to the box's indexes: 0 and 1 stay as they are, and 256
    // becomes 2.
    ShowIndex(pairCombos_[p], flags < 251 ? flags : flags - 254);
  }
  int status = kStatusNone;
  // Stops at the first flag that is 1, so with flags 2 and 5 both set the box shows "禁", index 2.
  // With none set, status stays at kStatusNone and "无" is shown.
  for (int j = 0; j < kStatusFlagCount && status == kStatusNone; ++j) {
    status = FieldByte(kStatusFlags + static_cast<uint32_t>(j)) == 1 ? j : kStatusNone;
  }
  ShowIndex(statusCombo_, status);
  antiPoisonBox_->setChecked(FieldByte(kAntiPoison) == 1);
  experienceEdit_->ShowNumber(FieldInt32(kExperience));
  ShowIndex(attackStyleCombo_, FieldInt32(kAttackStyle) - kAttackStyleBase);
  for (int k = 0; k < kSpellCount; ++k) {
    const uint32_t spell = static_cast<uint32_t>(k);
    ShowItemValue(spellCombos_[k], FieldInt32(kSpells + 4 * spell));
    // The level byte is the index itself: 2 shows "3级".
    ShowIndex(spellLevelCombos_[k], FieldByte(kSpellLevels + spell));
  }
  extraQiEdit_->ShowNumber(FieldInt32(kExtraQi));
  ShowItemValue(dropCombo_, FieldInt32(kDrop));
  dropCountEdit_->ShowNumber(FieldInt32(kDropCount));
  // Unlike the drop and stolen boxes, this one also passes the catalogue row that bounds the
  // corpse materials.
  ShowItemValue(corpseCombo_, FieldInt32(kCorpse), kCorpseRows);
  ShowItemValue(usedSpellCombo_, FieldInt32(kUsedSpell));
  chanceEdit_->ShowNumber(FieldInt32(kChance));
  ShowItemValue(stolenCombo_, FieldInt32(kStolen));
  stolenCountEdit_->ShowNumber(FieldInt16(kStolenCount));
  moneyEdit_->ShowNumber(FieldInt16(kMoney));
}

// The text must be a GBK-cut one, as both callers pass, because areaSize only sets how much is
// cleared and does not limit the text.
void EnemyEditorGroup::WriteTextArea(uint32_t offset, uint32_t areaSize, const QString& text) {
  // Clearing comes first so that no tail of a longer old text is left behind the new one; done
  // afterwards it would wipe the text just written.
  const std::vector<std::byte> zeros(areaSize);
  context_.memory.WriteBytes(context_.session.TargetPid, Field(offset), zeros);
  gamedb::WriteTextWithTrailer(context_, Field(offset), text, kTextTrailer);
}

// Does nothing until a record is loaded, as there is no address to write to. The name is cut
// before both uses, so the list row and the game get the same text; Chinese characters take two
// bytes in GBK, so 14 of them fit.
void EnemyEditorGroup::EnterName(const QString& text) {
  if (!HasRecord()) {
    return;
  }
  const QString name = gamedb::CutToGbkBytes(text, kNameBytes);
  // For a party member's row, or with no row selected, there is no item to rename, but the
  // record's name is still written.
  if (QTreeWidgetItem* row = SelectedNameItem(kFirstEnemyRow)) {
    row->setText(0, name);
  }
  WriteTextArea(kName, kNameArea, name);
}

// Cuts to 450 GBK bytes, which is 225 Chinese characters. The box keeps what was typed, even where
// the stored text is shorter.
void EnemyEditorGroup::EnterDescription() {
  if (!HasRecord()) {
    return;
  }
  WriteTextArea(kDescription, kDescriptionArea,
                gamedb::CutToGbkBytes(descriptionEdit_->toPlainText(), kDescriptionBytes));
}

// A status sets its own flag and leaves the others, so choices add up in the record; "无" is the
// one choice that clears them, all ten at once.
void EnemyEditorGroup::ChooseStatus(int index) {
  if (index == kStatusNone) {
    for (int j = 0; j < kStatusFlagCount; ++j) {
      WriteByte(kStatusFlags + static_cast<uint32_t>(j), 0);
    }
  } else if (index >= 0) {
    WriteByte(kStatusFlags + static_cast<uint32_t>(index), 1);
  }
  context_.sounds.PlayOnSound();
}

// The box is set from the state that FlipFlagByte returns, not from the click, so it follows the
// record even if the two had drifted apart. setChecked does not send clicked, so this does not
// call itself again.
void EnemyEditorGroup::ToggleAntiPoison() {
  const bool on = FlipFlagByte(kAntiPoison);
  antiPoisonBox_->setChecked(on);
  context_.sounds.PlaySwitchSound(on);
}

}  // namespace vellmora
