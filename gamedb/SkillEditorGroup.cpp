// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamedb/SkillEditorGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/AppContext.h"
#include "app/CatalogueFiller.h"
#include "app/FormNames.h"
#include "app/NumberEdit.h"
#include "app/PartyMembers.h"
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

// Fields of a skill record, from its name.
constexpr uint32_t kIdBeforeName = 0x1c;
// The record address is the address of its name, so the other offsets count from there and the id
// lies at a negative one.
constexpr uint32_t kName = 0x000;
constexpr uint32_t kDescription = 0x020;
// One byte for each check box, in the order of flagBoxes_.
constexpr uint32_t kFlags = 0x220;
constexpr uint32_t kRange = 0x225;
constexpr uint32_t kSpecial = 0x226;
// One byte per attribute in the order of kAttributeLabels: attribute 3 has its mode at 0x22a.
constexpr uint32_t kModes = 0x227;
// 16 bits per attribute: attribute 3 has its value at 0x234 + 6 = 0x23a.
constexpr uint32_t kValues = 0x234;
// 16 bits per status in the order of kStatusWords: status 5 lies at 0x24e + 10 = 0x258.
constexpr uint32_t kStatuses = 0x24e;
// 32 bits each. The fourth does not follow the third directly, so the offsets are listed instead
// of computed.
constexpr uint32_t kCosts[] = {0x290, 0x294, 0x298, 0x2a4};
// Four single bytes, 0x2aa to 0x2ad; the member level is the last.
constexpr uint32_t kLevelUses = 0x2aa;  // uses for levels 2 to 4, member level for the next skill
constexpr uint32_t kNextSkillLevel = 0x2ae;
constexpr uint32_t kNextSkill = 0x2b0;
// Six 32-bit values: results at 0x2b8, 0x2bc and 0x2c0, partners at 0x2c4, 0x2c8 and 0x2cc.
constexpr uint32_t kDualSkills = 0x2b8;  // three results, then three partners
// Six single bytes: partner levels from 0x2d0, own levels from 0x2d3.
constexpr uint32_t kDualLevels = 0x2d0;  // three partner levels, then three own levels
constexpr uint32_t kDualMemberLevels = 0x2d6;

// Counted in GBK bytes, so five Chinese characters fill it. The NUL and the trailer come on top of
// this limit.
constexpr int kNameBytes = 10;
constexpr int kDescriptionBytes = 108;
constexpr uint8_t kNameTrailer = 0x00;
constexpr uint8_t kDescriptionTrailer = 0xA0;

// The index gives the label, the control number and the offsets at once. The first three go into
// the header, the others into the hidden group.
const char* const kAttributeLabels[] = {"精", "气", "神", "武", "防", "速",
                                        "运", "水", "火", "风", "雷", "土"};
// The order is that of the record's status slots; moving a word would label another field.
const char* const kStatusWords[] = {"风毒", "雷毒", "水毒", "火毒", "土毒", "武升", "武降",
                                    "防升", "防降", "运升", "运降", "速升", "速降", "定",
                                    "封",   "禁",   "眠",   "乱",   "狂",   "镜",   "壁",
                                    "界",   "隐",   "濒死", "死亡"};
// Goes by the same index as kCosts and kCostEditNumbers; change the three together.
const char* const kCostLabels[] = {"耗精", "耗气", "耗神", "耗钱蛊"};
// The last number jumps because 136 to 142 belong to the level-use and member-level boxes.
const int kCostEditNumbers[] = {133, 134, 135, 143};
const char* const kLevelUseLabels[] = {"2级次数", "3级次数", "4级次数", "学会下一技能人物等级"};

// The entry's index is the level itself, so these combos are stored and shown by index.
QComboBox* NewLevelCombo(QWidget* parent, int number) {
  return NewCombo(parent, FormName("组合框", number), {"0级", "1级", "2级", "3级", "4级"});
}

// The base class keeps a reference to this table, so it must have static lifetime.
const gamedb::RecordTable kSkillTable = {&AddressTable::SkillParamTableAddr,
                                         SkillEditorGroup::kRecordSize, kName, kDescription,
                                         "超级列表框5"};

}  // namespace

SkillEditorGroup::SkillEditorGroup(AppContext& context, QWidget* parent)
    : RecordEditorGroup(context, kSkillTable, parent) {}

void SkillEditorGroup::createWidgets() {
  auto* column = new QVBoxLayout(this);
  column->addWidget(createHeader());
  column->addWidget(createStatusGroup());
  column->addWidget(createTrainingGroup());
  // Needed although it stays hidden: connectWidgets() and ShowRecord() go through all
  // kAttributeCount attributes and would meet null pointers without it.
  column->addWidget(createRemovedEffectGroup());
  column->addStretch();
}

// Also sets the base class's nameEdit_, addressEdit_ and descriptionEdit_, which buildControls()
// and LoadRecord() use without a null check.
QWidget* SkillEditorGroup::createHeader() {
  auto* header = new QWidget(this);
  auto* grid = new QGridLayout(header);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setVerticalSpacing(3);

  idEdit_ = NewShownOnly(header, QStringLiteral("编辑框117"));
  nameEdit_ = new NumberEdit(QStringLiteral("编辑框119"), header);
  nameEdit_->setMaximumWidth(120);
  addressEdit_ = NewShownOnly(header, QStringLiteral("编辑框1003"));
  AddLabelled(grid, 0, 0, QStringLiteral("技能代码"), idEdit_);
  AddLabelled(grid, 0, 3, QStringLiteral("名称"), nameEdit_);
  AddLabelled(grid, 0, 6, QStringLiteral("内存地址"), addressEdit_);

  // The index is what the record stores. Entries 0 and 3 read the same but write different bytes,
  // so they must not be merged.
  rangeCombo_ = NewCombo(header, QStringLiteral("组合框105"),
                         {"敌单", "我单", "我全", "敌单", "敌全", "敌行", "敌列"});
  // The values have gaps, so this combo goes by item value: the third entry writes 16, not its
  // index 2.
  specialCombo_ = NewValueCombo(header, QStringLiteral("组合框161"),
                                {{"通常模式", 0},
                                 {"连续攻击", 1},
                                 {"吸取精", 16},
                                 {"吸取气", 17},
                                 {"吸取神", 18},
                                 {"偷窃", 19},
                                 {"五灵归一", 25},
                                 {"借力打力", 26},
                                 {"反震", 27},
                                 {"分身", 28},
                                 {"召唤", 29},
                                 {"变身", 30},
                                 {"合击", 31}});
  AddLabelled(grid, 1, 0, QStringLiteral("范围"), rangeCombo_);
  AddLabelled(grid, 1, 3, QStringLiteral("特殊"), specialCombo_);

  auto* flagRow = new QHBoxLayout;
  for (int flag = 0; flag < kFlagCount; ++flag) {
    flagBoxes_[flag] = new QCheckBox(kPartyMemberNames[flag], header);
    flagBoxes_[flag]->setObjectName(FormName("选择框", 47 + flag));
    flagRow->addWidget(flagBoxes_[flag]);
  }
  flagRow->addStretch();
  grid->addLayout(flagRow, 2, 0, 1, 9);

  for (int a = 0; a < 3; ++a) {
    // The control numbers run on in createRemovedEffectGroup(): attribute 2 has 108 and 123,
    // attribute 3 has 109 and 124.
    modeCombos_[a] =
        NewCombo(header, FormName("组合框", 106 + a), {"数  值", "百分比", "？？？", "永  久"});
    valueEdits_[a] = NewNumber(header, 121 + a);
    // Each attribute spans three grid columns: for a = 1 the labelled combo starts at column 3 and
    // the value box stands in column 5.
    AddLabelled(grid, 3, 3 * a, QString::fromUtf8(kAttributeLabels[a]), modeCombos_[a]);
    grid->addWidget(valueEdits_[a], 3, 3 * a + 2);
  }
  for (int c = 0; c < 4; ++c) {
    costEdits_[c] = NewNumber(header, kCostEditNumbers[c], 80);
    // Three costs to a row: c = 3 wraps to row 5, column 0.
    AddLabelled(grid, 4 + c / 3, 3 * (c % 3), QString::fromUtf8(kCostLabels[c]), costEdits_[c]);
  }

  descriptionEdit_ = new QPlainTextEdit(header);
  descriptionEdit_->setObjectName(QStringLiteral("编辑框120"));
  descriptionEdit_->setMaximumHeight(50);
  grid->addWidget(descriptionEdit_, 6, 0, 1, 9);
  // Column 9 holds nothing and takes the spare width, keeping the controls together at the left.
  grid->setColumnStretch(9, 1);
  return header;
}

QGroupBox* SkillEditorGroup::createStatusGroup() {
  auto* group = new QGroupBox(QStringLiteral("附加状态"), this);
  group->setObjectName(QStringLiteral("分组框23"));
  auto* grid = new QGridLayout(group);
  grid->setVerticalSpacing(3);
  constexpr int kColumns = 7;
  for (int s = 0; s < kStatusCount; ++s) {
    const QString word = QString::fromUtf8(kStatusWords[s]);
    auto* combo = new QComboBox(group);
    combo->setObjectName(FormName("组合框", 118 + s));
    // The index is the stored value: 0, 1 or 2 in this order for every status.
    combo->addItems(
        {word + QStringLiteral("无"), word + QStringLiteral("加"), word + QStringLiteral("解")});
    statusCombos_[s] = combo;
    // Fills row by row: s = 9 lands in row 1, column 2.
    grid->addWidget(combo, s / kColumns, s % kColumns);
  }
  return group;
}

QGroupBox* SkillEditorGroup::createTrainingGroup() {
  auto* group = new QGroupBox(QStringLiteral("技能修炼"), this);
  group->setObjectName(QStringLiteral("分组框24"));
  auto* grid = new QGridLayout(group);
  grid->setVerticalSpacing(3);
  for (int k = 0; k < 4; ++k) {
    levelUseEdits_[k] = NewNumber(group, 136 + k, 50);
    AddLabelled(grid, 0, 2 * k, QString::fromUtf8(kLevelUseLabels[k]), levelUseEdits_[k]);
  }
  nextSkillLevelCombo_ = NewLevelCombo(group, 154);
  // No entries are given here; EnsureBuilt() runs the catalogue filler after buildControls(), and
  // so before LoadRecord() shows a record.
  nextSkillCombo_ = NewCatalogueCombo(group, 147);
  auto* nextRow = new QHBoxLayout;
  nextRow->addWidget(new QLabel(QStringLiteral("学会下一技能时此技能要的等级"), group));
  nextRow->addWidget(nextSkillLevelCombo_);
  nextRow->addWidget(new QLabel(QStringLiteral("下一技能代码"), group));
  nextRow->addWidget(nextSkillCombo_);
  nextRow->addStretch();
  grid->addLayout(nextRow, 1, 0, 1, 8);

  // Each combination reads as its labels do: this skill's level + member level + partner
  // skill and its level = the dual-element skill.
  auto* dualGrid = new QGridLayout;
  for (int r = 0; r < kDualCount; ++r) {
    // The control numbers don't follow the order on screen: for r = 1 they are 159, 141, 152, 156
    // and 149 from left to right.
    dualOwnLevelCombos_[r] = NewLevelCombo(group, 158 + r);
    dualMemberLevelEdits_[r] = NewNumber(group, 140 + r, 40);
    dualPartnerCombos_[r] = NewCatalogueCombo(group, 151 + r);
    dualPartnerLevelCombos_[r] = NewLevelCombo(group, 155 + r);
    dualResultCombos_[r] = NewCatalogueCombo(group, 148 + r);
    int c = 0;
    dualGrid->addWidget(dualOwnLevelCombos_[r], r, c++);
    dualGrid->addWidget(new QLabel(QStringLiteral("＋"), group), r, c++);
    dualGrid->addWidget(dualMemberLevelEdits_[r], r, c++);
    dualGrid->addWidget(new QLabel(QStringLiteral("人物等级＋"), group), r, c++);
    dualGrid->addWidget(dualPartnerCombos_[r], r, c++);
    dualGrid->addWidget(dualPartnerLevelCombos_[r], r, c++);
    dualGrid->addWidget(new QLabel(QStringLiteral("＝双系技能%1").arg(r + 1), group), r, c++);
    dualGrid->addWidget(dualResultCombos_[r], r, c++);
  }
  dualGrid->setColumnStretch(8, 1);
  grid->addLayout(dualGrid, 2, 0, 1, 8);
  return group;
}

QGroupBox* SkillEditorGroup::createRemovedEffectGroup() {
  // The attributes after 神 are kept in a group the game's editor never shows; a load still
  // fills it and its controls still write.
  removedEffectGroup_ = new QGroupBox(QStringLiteral("删除效果"), this);
  removedEffectGroup_->setObjectName(QStringLiteral("分组框30"));
  auto* grid = new QGridLayout(removedEffectGroup_);
  // Starts where the header's loop ends, so the two loops together fill modeCombos_ and
  // valueEdits_.
  for (int a = 3; a < kAttributeCount; ++a) {
    modeCombos_[a] = NewCombo(removedEffectGroup_, FormName("组合框", 106 + a),
                              {"数  值", "百分比", "？？？", "永  久"});
    valueEdits_[a] = NewNumber(removedEffectGroup_, 121 + a);
    AddLabelled(grid, a - 3, 0, QString::fromUtf8(kAttributeLabels[a]), modeCombos_[a]);
    grid->addWidget(valueEdits_[a], a - 3, 2);
  }
  // An explicit hide() keeps the group hidden when its parent is shown later.
  removedEffectGroup_->hide();
  return removedEffectGroup_;
}

// Pairs each control with a field, and must agree with ShowRecord() on offset, width and kind: a
// choice stored by item value is shown with ShowItemValue(), one stored by index with ShowIndex().
// Change both sides together, or an edit lands elsewhere than the value shown.
void SkillEditorGroup::connectWidgets() {
  for (int flag = 0; flag < kFlagCount; ++flag) {
    // clicked is not emitted by setChecked(), so loading a record flips no flag.
    connect(flagBoxes_[flag], &QCheckBox::clicked, this, [this, flag] { ToggleFlag(flag); });
  }
  ConnectChoice(rangeCombo_, &SkillEditorGroup::WriteByte, kRange, false);
  ConnectChoice(specialCombo_, &SkillEditorGroup::WriteByte, kSpecial, true);
  for (int a = 0; a < kAttributeCount; ++a) {
    const uint32_t slot = static_cast<uint32_t>(a);
    ConnectChoice(modeCombos_[a], &SkillEditorGroup::WriteByte, kModes + slot, false);
    ConnectNumber(valueEdits_[a], &SkillEditorGroup::WriteInt16, kValues + 2 * slot);
  }
  for (int s = 0; s < kStatusCount; ++s) {
    ConnectChoice(statusCombos_[s], &SkillEditorGroup::WriteInt16,
                  kStatuses + 2 * static_cast<uint32_t>(s), false);
  }
  for (int c = 0; c < 4; ++c) {
    ConnectNumber(costEdits_[c], &SkillEditorGroup::WriteInt32, kCosts[c]);
    // c = 3 writes the member level at 0x2ad; the three before it are the uses for levels 2 to 4.
    ConnectNumber(levelUseEdits_[c], &SkillEditorGroup::WriteByte,
                  kLevelUses + static_cast<uint32_t>(c));
  }
  ConnectChoice(nextSkillLevelCombo_, &SkillEditorGroup::WriteByte, kNextSkillLevel, false);
  ConnectChoice(nextSkillCombo_, &SkillEditorGroup::WriteInt32, kNextSkill, true);
  for (int r = 0; r < kDualCount; ++r) {
    // For r = 1 the result is at 0x2bc, the partner at 0x2b8 + 4 * (3 + 1) = 0x2c8, the partner
    // level at 0x2d1, the own level at 0x2d4 and the member level at 0x2d7.
    const uint32_t j = static_cast<uint32_t>(r);
    ConnectChoice(dualResultCombos_[r], &SkillEditorGroup::WriteInt32, kDualSkills + 4 * j, true);
    ConnectChoice(dualPartnerCombos_[r], &SkillEditorGroup::WriteInt32,
                  kDualSkills + 4 * (kDualCount + j), true);
    ConnectChoice(dualPartnerLevelCombos_[r], &SkillEditorGroup::WriteByte, kDualLevels + j, false);
    ConnectChoice(dualOwnLevelCombos_[r], &SkillEditorGroup::WriteByte,
                  kDualLevels + kDualCount + j, false);
    ConnectNumber(dualMemberLevelEdits_[r], &SkillEditorGroup::WriteByte, kDualMemberLevels + j);
  }
}

// The row number is not needed, as LoadRecord() has already set the record address that the field
// reads use.
void SkillEditorGroup::ShowRecord(int) {
  // The id lies 0x1c bytes before the record address, so it is read directly instead of through
  // FieldInt32(), which adds an unsigned offset.
  idEdit_->setText(QString::number(
      context_.memory.ReadInt32(context_.session.TargetPid, recordAddress() - kIdBeforeName)));
  for (int flag = 0; flag < kFlagCount; ++flag) {
    // Every non-zero byte shows as checked.
    flagBoxes_[flag]->setChecked(FieldByte(kFlags + static_cast<uint32_t>(flag)) != 0);
  }
  ShowIndex(rangeCombo_, FieldByte(kRange));
  ShowItemValue(specialCombo_, FieldByte(kSpecial));
  for (int a = 0; a < kAttributeCount; ++a) {
    ShowIndex(modeCombos_[a], FieldByte(kModes + static_cast<uint32_t>(a)));
  }
  for (int a = 0; a < kAttributeCount; ++a) {
    // Read as signed 16 bits, so 0xFFFF shows as -1.
    valueEdits_[a]->ShowNumber(FieldInt16(kValues + 2 * static_cast<uint32_t>(a)));
  }
  for (int s = 0; s < kStatusCount; ++s) {
    ShowIndex(statusCombos_[s], FieldInt16(kStatuses + 2 * static_cast<uint32_t>(s)));
  }
  for (int c = 0; c < 4; ++c) {
    costEdits_[c]->ShowNumber(FieldInt32(kCosts[c]));
    // Read as an unsigned byte, so the number shown lies between 0 and 255.
    levelUseEdits_[c]->ShowNumber(FieldByte(kLevelUses + static_cast<uint32_t>(c)));
  }
  ShowIndex(nextSkillLevelCombo_, FieldByte(kNextSkillLevel));
  ShowItemValue(nextSkillCombo_, FieldInt32(kNextSkill));
  for (int r = 0; r < kDualCount; ++r) {
    const uint32_t j = static_cast<uint32_t>(r);
    ShowItemValue(dualResultCombos_[r], FieldInt32(kDualSkills + 4 * j));
    ShowItemValue(dualPartnerCombos_[r], FieldInt32(kDualSkills + 4 * (kDualCount + j)));
    dualMemberLevelEdits_[r]->ShowNumber(FieldByte(kDualMemberLevels + j));
    ShowIndex(dualPartnerLevelCombos_[r], FieldByte(kDualLevels + j));
    ShowIndex(dualOwnLevelCombos_[r], FieldByte(kDualLevels + kDualCount + j));
  }
}

void SkillEditorGroup::EnterName(const QString& text) {
  // The name is written only while a record is selected in the list.
  QTreeWidgetItem* row = SelectedNameItem();
  // WriteRecordText() returns its text even without a record; without this test the list row would
  // be renamed while the game kept the old name.
  if (!HasRecord() || !row) {
    return;
  }
  // The row takes the text as cut: of seven Chinese characters typed, the first five appear in the
  // list.
  row->setText(0, WriteRecordText(kName, text, kNameBytes, kNameTrailer));
}

void SkillEditorGroup::EnterDescription() {
  // Unlike the name, this needs no selected row, only a loaded record. The box keeps the full text
  // while the game gets at most 108 bytes of it; setting the cut text here would emit textChanged
  // and enter this method again.
  WriteRecordText(kDescription, descriptionEdit_->toPlainText(), kDescriptionBytes,
                  kDescriptionTrailer);
}

void SkillEditorGroup::ToggleFlag(int flag) {
  // The click has already changed the box, so it is set again from the game's new state. If the
  // box was off while the game's byte was 1, the click checks it, the flip writes 0 and the box
  // ends unchecked. Without a record it also ends unchecked.
  flagBoxes_[flag]->setChecked(FlipFlagByte(kFlags + static_cast<uint32_t>(flag)));
  context_.sounds.PlayOnSound();
}

}  // namespace vellmora
