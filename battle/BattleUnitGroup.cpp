// SPDX-License-Identifier: GPL-3.0-or-later
#include "battle/BattleUnitGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/AppContext.h"
#include "app/FormNames.h"
#include "app/Lock.h"
#include "app/NumberEdit.h"
#include "app/NumberEntry.h"
#include "app/PartyMembers.h"
#include "battle/PartyBattleGroup.h"
#include "battle/QuickOperationsGroup.h"
#include "core/FieldBatch.h"
#include "core/FormTimer.h"

namespace vellmora {

namespace {

constexpr const char* kVitalsCaptions[3] = {"精", "气", "神"};
// Each lock keeps a value at the field of this offset (its maximum follows it).
constexpr uint32_t kVitalsOffsets[3] = {0x00, 0x08, 0x10};
constexpr int kPartyLockTimers[3] = {23, 24, 25};
constexpr int kEnemyLockTimers[3] = {34, 35, 36};
constexpr int kPartyLockBoxes[3] = {101, 102, 103};
constexpr int kEnemyLockBoxes[3] = {104, 105, 112};
constexpr int kFirstValueEdit = 159;
constexpr int kFirstStatusBox = 52;
constexpr int kLeftStatusRows = 9;  // statuses 0 to 8 on the left, 9 to 25 on the right
constexpr int kVitalsWidth = 64;
constexpr int kCounterWidth = 44;

}  // namespace

BattleUnitGroup::BattleUnitGroup(AppContext& context, QWidget* parent)
    : QGroupBox(parent), context_(context), battle_(context) {
  createWidgets();
  connectWidgets();
}

QGroupBox* BattleUnitGroup::Create(AppContext& context, QWidget* parent) {
  return new BattleUnitGroup(context, parent);
}

void BattleUnitGroup::createWidgets() {
  auto* unitLabel = new QLabel(QStringLiteral("人物"), this);
  unitLabel->setObjectName(QStringLiteral("透明标签190"));
  unitChooser_ = new QComboBox(this);
  unitChooser_->setObjectName(QStringLiteral("组合框188"));
  for (const QString& member : kPartyMemberNames) {
    unitChooser_->addItem(member);
  }
  for (int enemy = 1; enemy <= battle::kUnitCount - battle::kFirstEnemySlot; ++enemy) {
    unitChooser_->addItem(FormName("敌人", enemy));
  }
  selection_.chooser = unitChooser_;
  statusTurnsEdit_ = new QLineEdit(QStringLiteral("5"), this);
  statusTurnsEdit_->setObjectName(QStringLiteral("编辑框201"));
  statusTurnsEdit_->setMaximumWidth(kCounterWidth);
  enemyHoldEdit_ = new QLineEdit(QStringLiteral("0"), this);
  enemyHoldEdit_->setObjectName(QStringLiteral("编辑框202"));
  enemyHoldEdit_->setMaximumWidth(kVitalsWidth);
  wholePartyBox_ = new QCheckBox(QStringLiteral("是否全员锁定"), this);
  wholePartyBox_->setObjectName(QStringLiteral("选择框114"));

  auto* unitGrid = new QGridLayout;
  unitGrid->addWidget(unitLabel, 0, 0);
  unitGrid->addWidget(unitChooser_, 0, 1, 1, 2);
  unitGrid->addWidget(statusTurnsEdit_, 0, 3);
  unitGrid->addWidget(enemyHoldEdit_, 0, 4);
  unitGrid->addWidget(wholePartyBox_, 1, 0, 1, 5);
  for (int lock = 0; lock < kLockCount; ++lock) {
    partyLockBoxes_[lock] = new QCheckBox(QString::fromUtf8(kVitalsCaptions[lock]), this);
    partyLockBoxes_[lock]->setObjectName(FormName("选择框", kPartyLockBoxes[lock]));
    enemyLockBoxes_[lock] = new QCheckBox(this);
    enemyLockBoxes_[lock]->setObjectName(FormName("选择框", kEnemyLockBoxes[lock]));
    partyLockTimers_[lock] =
        new FormTimer(FormName("时钟", kPartyLockTimers[lock]), 0, context_.beats, this);
    enemyLockTimers_[lock] =
        new FormTimer(FormName("时钟", kEnemyLockTimers[lock]), 0, context_.beats, this);
    const int row = 2 + lock;
    unitGrid->addWidget(partyLockBoxes_[lock], row, 0);
    for (int column = 0; column < 2; ++column) {
      const int index = 2 * lock + column;
      valueEdits_[index] = new NumberEdit(FormName("编辑框", kFirstValueEdit + index), this);
      valueEdits_[index]->setMaximumWidth(kVitalsWidth);
      unitGrid->addWidget(valueEdits_[index], row, 1 + column);
    }
    unitGrid->addWidget(enemyLockBoxes_[lock], row, 3);
  }

  auto* statusGrid = new QGridLayout;
  for (int status = 0; status < battle::kStatusCount; ++status) {
    statusBoxes_[status] = new QCheckBox(battle::StatusCaption(status), this);
    statusBoxes_[status]->setObjectName(FormName("选择框", kFirstStatusBox + status));
    const int index = kVitalsCount + status;
    valueEdits_[index] = new NumberEdit(FormName("编辑框", kFirstValueEdit + index), this);
    valueEdits_[index]->setMaximumWidth(kCounterWidth);
    const bool left = status < kLeftStatusRows;
    const int row = left ? status : status - kLeftStatusRows;
    const int column = left ? 0 : 2;
    statusGrid->addWidget(statusBoxes_[status], row, column);
    statusGrid->addWidget(valueEdits_[index], row, column + 1);
  }
  statusGrid->setColumnMinimumWidth(2, 56);
  statusGrid->setRowStretch(17, 1);

  auto* unitColumn = new QVBoxLayout;
  unitColumn->addLayout(unitGrid);
  unitColumn->addLayout(statusGrid, 1);

  partyOnly_ = new PartyBattleGroup(context_, battle_, selection_, this);
  quickOperations_ = new QuickOperationsGroup(context_, battle_, selection_, this);
  auto* subGroups = new QVBoxLayout;
  subGroups->addWidget(partyOnly_);
  subGroups->addWidget(quickOperations_);
  subGroups->addStretch(1);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addLayout(unitColumn);
  layout->addLayout(subGroups, 1);
}

void BattleUnitGroup::connectWidgets() {
  connect(&context_.refreshTimers.battle(), &FormTimer::ticked, this, &BattleUnitGroup::Refresh);
  context_.refreshTimers.AddShow(context_.refreshTimers.battle(), this, &BattleUnitGroup::Refresh);
  connect(unitChooser_, &QComboBox::activated, this, [this] { context_.sounds.PlayOnSound(); });
  for (int index = 0; index < kValueEditCount; ++index) {
    connect(valueEdits_[index], &NumberEdit::entered, this,
            [this, index](const QString&, qint64 number) { EditValue(index, number); });
  }
  for (int status = 0; status < battle::kStatusCount; ++status) {
    connect(statusBoxes_[status], &QCheckBox::clicked, this,
            [this, status] { ToggleStatus(status); });
  }
  for (int lock = 0; lock < kLockCount; ++lock) {
    ConnectLock(*partyLockBoxes_[lock], *partyLockTimers_[lock], context_.sounds);
    ConnectLock(*enemyLockBoxes_[lock], *enemyLockTimers_[lock], context_.sounds);
    connect(partyLockTimers_[lock], &FormTimer::ticked, this,
            [this, lock] { HoldPartyVitals(lock); });
    connect(enemyLockTimers_[lock], &FormTimer::ticked, this,
            [this, lock] { HoldEnemyVitals(lock); });
  }
}

void BattleUnitGroup::Refresh() {
  const std::optional<battle::Battle::Arrays> arrays = battle_.Current();
  if (!arrays) {
    return;
  }
  const uint32_t unit = battle_.UnitAddr(arrays->units, unitChooser_->currentIndex());
  selection_.SelectedUnitAddr = unit;

  // The unit's four runs of fields in one transfer.
  FieldBatch fields(context_.memory, context_.session.TargetPid);
  fields.Add(unit + battle::kVitals, 4 * kVitalsCount);
  fields.Add(unit + battle::kPartyValues, 4 * PartyBattleGroup::kValueCount);
  fields.Add(unit + battle::kStatusFlags, battle::kStatusCount);
  fields.Add(unit + battle::kStatusCounters, 2 * battle::kStatusCount);
  fields.Read();
  for (int index = 0; index < kVitalsCount; ++index) {
    valueEdits_[index]->ShowNumber(
        fields.ReadInt32(unit + battle::kVitals + 4 * static_cast<uint32_t>(index)));
  }
  for (int value = 0; value < PartyBattleGroup::kValueCount; ++value) {
    partyOnly_->ShowValue(
        value, fields.ReadFloat(unit + battle::kPartyValues + 4 * static_cast<uint32_t>(value)));
  }
  for (int status = 0; status < battle::kStatusCount; ++status) {
    const QSignalBlocker blocker(statusBoxes_[status]);
    statusBoxes_[status]->setChecked(
        fields.ReadByte(unit + battle::kStatusFlags + static_cast<uint32_t>(status)) != 0);
  }
  for (int status = 0; status < battle::kStatusCount; ++status) {
    valueEdits_[kVitalsCount + status]->ShowNumber(
        fields.ReadInt16(unit + battle::kStatusCounters + 2 * static_cast<uint32_t>(status)));
  }
}

void BattleUnitGroup::EditValue(int index, qint64 number) {
  if (!battle_.InBattle()) {
    return;
  }
  const int32_t pid = context_.session.TargetPid;
  const uint32_t unit = selection_.SelectedUnitAddr;
  if (index < kVitalsCount) {
    context_.memory.WriteInt32(pid, unit + battle::kVitals + 4 * static_cast<uint32_t>(index),
                               number);
  } else {
    const auto status = static_cast<uint32_t>(index - kVitalsCount);
    context_.memory.WriteInt16(pid, unit + battle::kStatusCounters + 2 * status, number);
  }
}

void BattleUnitGroup::ToggleStatus(int status) {
  QCheckBox* box = statusBoxes_[status];
  if (!battle_.InBattle()) {
    // Nothing to change in the game; the box keeps the mark the click gave it until the
    // next battle's refresh shows the game's flags again.
    return;
  }
  const int32_t pid = context_.session.TargetPid;
  const uint32_t flag =
      selection_.SelectedUnitAddr + battle::kStatusFlags + static_cast<uint32_t>(status);
  NumberEdit* counter = valueEdits_[kVitalsCount + status];
  const QSignalBlocker blocker(box);
  if (context_.memory.ReadByte(pid, flag) == 0) {
    context_.memory.WriteByte(pid, flag, 1);
    box->setChecked(true);
    counter->EnterText(statusTurnsEdit_->text());
    context_.sounds.PlayOnSound();
  } else {
    context_.memory.WriteByte(pid, flag, 0);
    box->setChecked(false);
    counter->EnterText(QStringLiteral("0"));
    context_.sounds.PlayOffSound();
  }
}

void BattleUnitGroup::HoldPartyVitals(int lock) {
  const std::optional<battle::Battle::Arrays> arrays = battle_.Current();
  if (!arrays) {
    return;
  }
  const uint32_t unitArray = arrays->units;
  const std::vector<int> partySlots =
      battle_.PartySlots(*unitChooser_, wholePartyBox_->isChecked());
  // Each member's value and its maximum, all in one transfer.
  FieldBatch vitals(context_.memory, context_.session.TargetPid);
  for (int slot : partySlots) {
    vitals.Add(battle_.UnitAddr(unitArray, slot) + kVitalsOffsets[lock], 8);
  }
  vitals.Read();
  for (int slot : partySlots) {
    const uint32_t value = battle_.UnitAddr(unitArray, slot) + kVitalsOffsets[lock];
    const int32_t current = vitals.ReadInt32(value);
    const int32_t maximum = vitals.ReadInt32(value + 4);
    if (current != maximum) {
      battle_.WriteInt32(value, maximum);
    }
  }
}

void BattleUnitGroup::HoldEnemyVitals(int lock) {
  const std::optional<battle::Battle::Arrays> arrays = battle_.Current();
  if (!arrays) {
    return;
  }
  // The field keeps the low 32 bits of what is typed.
  const auto held =
      static_cast<int32_t>(static_cast<uint32_t>(EnteredInteger(enemyHoldEdit_->text())));
  const uint32_t unitArray = arrays->units;
  FieldBatch vitals(context_.memory, context_.session.TargetPid);
  for (int slot = battle::kFirstEnemySlot; slot < battle::kUnitCount; ++slot) {
    vitals.Add(battle_.UnitAddr(unitArray, slot) + kVitalsOffsets[lock], 4);
  }
  vitals.Read();
  for (int slot = battle::kFirstEnemySlot; slot < battle::kUnitCount; ++slot) {
    const uint32_t value = battle_.UnitAddr(unitArray, slot) + kVitalsOffsets[lock];
    if (vitals.ReadInt32(value) != held) {
      battle_.WriteInt32(value, held);
    }
  }
}

}  // namespace vellmora
