// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamedb/ComboAttackGroup.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/AppContext.h"
#include "app/CatalogueFiller.h"
#include "app/ChosenRow.h"
#include "app/FormNames.h"
#include "app/NumberEdit.h"
#include "core/Hex.h"
#include "gamedb/GameDbShared.h"
#include "gamedb/RecordListGroup.h"

namespace vellmora {

using gamedb::NewCombo;
using gamedb::NewNamedLabel;
using gamedb::NewShownOnly;
using gamedb::NewValueCombo;
using gamedb::ShowIndex;
using gamedb::ShowItemValue;

namespace {

constexpr uint32_t kName = 0x000;
constexpr uint32_t kCode = 0x020;
constexpr uint32_t kParticipants = 0x024;  // 4 × 32-bit character ids
constexpr uint32_t kPositions = 0x034;     // 4 bytes
constexpr uint32_t kMove = 0x038;
constexpr uint32_t kWeapons = 0x03c;  // 4 bytes
constexpr uint32_t kStates = 0x040;   // 4 × 32-bit
constexpr uint32_t kDescription = 0x050;
constexpr uint32_t kRange = 0x250;
constexpr uint32_t kEffectKinds = 0x251;
constexpr uint32_t kEffectValues = 0x25e;

constexpr int kNameBytes = 20;
constexpr int kDescriptionBytes = 100;
constexpr uint8_t kTextTrailer = 0x00;
constexpr int kStateNone = 28;  // "无", stored as -1
constexpr int32_t kNoState = -1;

const char* const kEffectLabels[] = {"精", "气", "神", "武", "防", "速",
                                     "运", "水", "火", "风", "雷", "土"};
constexpr int kMainEffects = 3;  // 精, 气, 神 beside the range; the rest in "删除效果"
const int kParticipantNumbers[] = {144, 145, 146, 162};

QComboBox* NewKindCombo(QWidget* parent, int m) {
  return NewCombo(parent, FormName("组合框", 176 + m), {"数  值", "百分比", "？？？", "永  久"});
}

}  // namespace

ComboAttackGroup::ComboAttackGroup(AppContext& context, QWidget* parent)
    : PageGroup(context, parent), context_(context) {}

void ComboAttackGroup::buildControls() {
  createWidgets();
  connectWidgets();
}

void ComboAttackGroup::createWidgets() {
  auto* row = new QHBoxLayout(this);

  auto* left = new QGridLayout;
  left->setVerticalSpacing(3);
  list_ = gamedb::NewNameList(this, QStringLiteral("超级列表框6"));
  for (const char* name : kComboAttackNames) {
    new QTreeWidgetItem(list_, {QString::fromUtf8(name)});
  }
  readButton_ = new QPushButton(QStringLiteral("读取合击名称"), this);
  readButton_->setObjectName(QStringLiteral("超级按钮54"));
  nameEdit_ = new NumberEdit(QStringLiteral("编辑框144"), this);
  addressEdit_ = NewShownOnly(this, QStringLiteral("编辑框1009"));
  codeEdit_ = NewShownOnly(this, QStringLiteral("编辑框146"));
  descriptionEdit_ = new QPlainTextEdit(this);
  descriptionEdit_->setObjectName(QStringLiteral("编辑框145"));
  descriptionEdit_->setMaximumHeight(90);
  left->addWidget(list_, 0, 0, 1, 4);
  left->addWidget(readButton_, 1, 0, 1, 4);
  left->addWidget(new QLabel(QStringLiteral("名称"), this), 2, 0, Qt::AlignRight);
  left->addWidget(nameEdit_, 2, 1, 1, 3);
  left->addWidget(NewNamedLabel(this, QStringLiteral("透明标签151"), QStringLiteral("内存地址")), 3,
                  0, Qt::AlignRight);
  left->addWidget(addressEdit_, 3, 1);
  left->addWidget(NewNamedLabel(this, QStringLiteral("透明标签153"), QStringLiteral("代码")), 3, 2,
                  Qt::AlignRight);
  left->addWidget(codeEdit_, 3, 3);
  left->addWidget(descriptionEdit_, 4, 0, 1, 4);
  left->setRowStretch(0, 1);
  row->addLayout(left);

  row->addWidget(createEffectGroup(), 0, Qt::AlignTop | Qt::AlignLeft);
  row->addWidget(createRightArea(), 0, Qt::AlignTop | Qt::AlignLeft);
  row->addStretch();
}

QGroupBox* ComboAttackGroup::createEffectGroup() {
  auto* group = new QGroupBox(QStringLiteral("删除效果"), this);
  group->setObjectName(QStringLiteral("分组框31"));
  auto* grid = new QGridLayout(group);
  grid->setVerticalSpacing(2);
  for (int m = kMainEffects; m < kEffectCount; ++m) {
    kindCombos_[m] = NewKindCombo(group, m);
    valueEdits_[m] = new NumberEdit(FormName("编辑框", 147 + m), group);
    valueEdits_[m]->setMaximumWidth(80);
    // Each kind box stands above its value box.
    const int row = 2 * (m - kMainEffects);
    grid->addWidget(new QLabel(QString::fromUtf8(kEffectLabels[m]), group), row, 0, 2, 1);
    grid->addWidget(kindCombos_[m], row, 1);
    grid->addWidget(valueEdits_[m], row + 1, 1);
  }
  grid->setColumnStretch(0, 0);
  grid->setColumnStretch(1, 1);
  return group;
}

QWidget* ComboAttackGroup::createRightArea() {
  auto* area = new QWidget(this);
  auto* grid = new QGridLayout(area);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setVerticalSpacing(3);

  rangeCombo_ =
      NewCombo(area, QStringLiteral("组合框143"), {"我单", "我全", "敌单", "敌全", "敌行", "敌列"});
  moveCombo_ = new QComboBox(area);
  moveCombo_->setObjectName(QStringLiteral("组合框175"));
  grid->addWidget(new QLabel(QStringLiteral("范围"), area), 0, 0, Qt::AlignRight);
  grid->addWidget(rangeCombo_, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("发动招式"), area), 0, 2, Qt::AlignRight);
  grid->addWidget(moveCombo_, 0, 3);

  auto* vitals = new QHBoxLayout;
  for (int m = 0; m < kMainEffects; ++m) {
    kindCombos_[m] = NewKindCombo(area, m);
    valueEdits_[m] = new NumberEdit(FormName("编辑框", 147 + m), area);
    valueEdits_[m]->setMaximumWidth(70);
    vitals->addWidget(new QLabel(QString::fromUtf8(kEffectLabels[m]), area));
    vitals->addWidget(kindCombos_[m]);
    vitals->addWidget(valueEdits_[m]);
  }
  vitals->addStretch();
  grid->addLayout(vitals, 1, 0, 1, 4);

  const char* const headers[] = {"参与人物", "持有武器", "五灵位置", "人物状态"};
  for (int c = 0; c < 4; ++c) {
    grid->addWidget(new QLabel(QString::fromUtf8(headers[c]), area), 2, c);
  }
  for (int p = 0; p < kParticipantCount; ++p) {
    participantCombos_[p] = NewValueCombo(
        area, FormName("组合框", kParticipantNumbers[p]),
        {{"无", 0}, {"沐川", 101}, {"苏棠", 104}, {"芷萝", 106}, {"岚汐", 107}, {"墨崖", 102}});
    weaponCombos_[p] = NewCombo(area, FormName("组合框", 163 + p),
                                {"无", "枪", "剑", "杖", "刀", "弓", "轮", "镰"});
    positionCombos_[p] = NewCombo(area, FormName("组合框", 167 + p),
                                  {"无", "水", "火", "风", "雷", "土", "中", "任意"});
    stateCombos_[p] =
        NewCombo(area, FormName("组合框", 171 + p),
                 {"风",   "雷",   "水",   "火",   "土",   "武升", "武降", "防升", "防降", "运升",
                  "运降", "速升", "速降", "定",   "封",   "禁",   "眠",   "乱",   "狂",   "镜",
                  "壁",   "界",   "隐",   "频死", "死亡", "？？", "中毒", "任意", "无"});
    grid->addWidget(participantCombos_[p], 3 + p, 0);
    grid->addWidget(weaponCombos_[p], 3 + p, 1);
    grid->addWidget(positionCombos_[p], 3 + p, 2);
    grid->addWidget(stateCombos_[p], 3 + p, 3);
  }
  return area;
}

void ComboAttackGroup::connectWidgets() {
  connect(readButton_, &QPushButton::clicked, this, &ComboAttackGroup::ReadNames);
  connect(list_, &QTreeWidget::itemSelectionChanged, this, &ComboAttackGroup::LoadSelectedRecord);
  connect(nameEdit_, &NumberEdit::entered, this,
          [this](const QString& text) { EnterText(kName, kNameBytes, text); });
  connect(descriptionEdit_, &QPlainTextEdit::textChanged, this,
          [this] { EnterText(kDescription, kDescriptionBytes, descriptionEdit_->toPlainText()); });
  const auto onSound = [this] { context_.sounds.PlayOnSound(); };
  for (int m = 0; m < kEffectCount; ++m) {
    const uint32_t effect = static_cast<uint32_t>(m);
    connect(valueEdits_[m], &NumberEdit::entered, this, [=, this](const QString&, qint64 value) {
      WriteInt16(kEffectValues + 2 * effect, value);
      onSound();
    });
    connect(kindCombos_[m], &QComboBox::activated, this, [=, this](int index) {
      WriteByte(kEffectKinds + effect, index);
      onSound();
    });
  }
  connect(rangeCombo_, &QComboBox::activated, this, [=, this](int index) {
    WriteByte(kRange, index);
    onSound();
  });
  connect(moveCombo_, &QComboBox::activated, this, [=, this](int index) {
    WriteInt32(kMove, ComboItemValue(*moveCombo_, index));
    onSound();
  });
  for (int p = 0; p < kParticipantCount; ++p) {
    const uint32_t slot = static_cast<uint32_t>(p);
    connect(participantCombos_[p], &QComboBox::activated, this, [=, this](int index) {
      WriteInt32(kParticipants + 4 * slot, ComboItemValue(*participantCombos_[p], index));
      onSound();
    });
    connect(positionCombos_[p], &QComboBox::activated, this, [=, this](int index) {
      WriteByte(kPositions + slot, index);
      onSound();
    });
    connect(weaponCombos_[p], &QComboBox::activated, this, [=, this](int index) {
      WriteByte(kWeapons + slot, index);
      onSound();
    });
    connect(stateCombos_[p], &QComboBox::activated, this, [=, this](int index) {
      WriteInt32(kStates + 4 * slot, index == kStateNone ? kNoState : index);
      onSound();
    });
  }
}

void ComboAttackGroup::WriteInt32(uint32_t offset, int64_t value) {
  if (HasRecord()) {
    context_.memory.WriteInt32(context_.session.TargetPid, Field(offset), value);
  }
}

void ComboAttackGroup::WriteInt16(uint32_t offset, int64_t value) {
  if (HasRecord()) {
    context_.memory.WriteInt16(context_.session.TargetPid, Field(offset), value);
  }
}

void ComboAttackGroup::WriteByte(uint32_t offset, int64_t value) {
  if (HasRecord()) {
    context_.memory.WriteByte(context_.session.TargetPid, Field(offset), value);
  }
}

void ComboAttackGroup::ReadNames() {
  gamedb::ReadNamesInto(*list_, context_, kRecordCount, [](const AddressTable& addresses, int row) {
    return addresses.ComboParamTableAddr + static_cast<uint32_t>(row) * kRecordSize;
  });
  context_.sounds.PlayOnSound();
}

void ComboAttackGroup::LoadSelectedRecord() {
  const int row = ChosenRow(*list_);
  if (row < 0) {
    return;
  }
  const int32_t pid = context_.session.TargetPid;
  if (pid > 0) {
    const TargetMemory& memory = context_.memory;
    recordAddr_ =
        context_.session.addresses.ComboParamTableAddr + static_cast<uint32_t>(row) * kRecordSize;
    const auto readByte = [&](uint32_t offset) { return memory.ReadByte(pid, Field(offset)); };
    const auto readInt32 = [&](uint32_t offset) { return memory.ReadInt32(pid, Field(offset)); };

    addressEdit_->setText(QString::fromStdString(FormatHex(recordAddr_)));
    nameEdit_->ShowText(memory.ReadTextToRegionEnd(pid, Field(kName)));
    codeEdit_->setText(QString::number(readInt32(kCode)));
    for (int p = 0; p < kParticipantCount; ++p) {
      const uint32_t slot = static_cast<uint32_t>(p);
      ShowItemValue(participantCombos_[p], readInt32(kParticipants + 4 * slot));
      ShowIndex(positionCombos_[p], readByte(kPositions + slot));
      ShowIndex(weaponCombos_[p], readByte(kWeapons + slot));
      const int32_t state = readInt32(kStates + 4 * slot);
      ShowIndex(stateCombos_[p], state == kNoState ? kStateNone : state);
    }
    ShowItemValue(moveCombo_, readInt32(kMove));
    {
      const QSignalBlocker blocker(descriptionEdit_);
      descriptionEdit_->setPlainText(memory.ReadTextToRegionEnd(pid, Field(kDescription)));
    }
    ShowIndex(rangeCombo_, readByte(kRange));
    for (int m = 0; m < kEffectCount; ++m) {
      const uint32_t effect = static_cast<uint32_t>(m);
      ShowIndex(kindCombos_[m], readByte(kEffectKinds + effect));
      valueEdits_[m]->ShowNumber(memory.ReadInt16(pid, Field(kEffectValues + 2 * effect)));
    }
  }
  context_.sounds.PlayOnSound();
}

void ComboAttackGroup::EnterText(uint32_t offset, int maxBytes, const QString& text) {
  if (!HasRecord()) {
    return;
  }
  // Two zeros end the text; the rest of a longer old text stays behind them.
  const QString value = gamedb::TrimSpaces(gamedb::CutToGbkBytes(text, maxBytes));
  gamedb::WriteTextWithTrailer(context_, Field(offset), value, kTextTrailer);
}

}  // namespace vellmora
