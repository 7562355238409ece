// SPDX-License-Identifier: GPL-3.0-or-later
#include "battle/PartyBattleGroup.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "app/AppContext.h"
#include "app/FormNames.h"
#include "app/Lock.h"
#include "app/NumberEdit.h"
#include "app/NumberEntry.h"
#include "core/FieldBatch.h"
#include "core/FormTimer.h"

namespace vellmora {

namespace {

constexpr const char* kLockCaptions[PartyBattleGroup::kValueCount] = {
    "降气耗", "降神耗", "加暴击", "加特技", "回复精", "回复气", "回复神", "经验升"};
constexpr int kFirstLockBox = 84;
constexpr int kFirstLockTimer = 26;
constexpr int kFirstValueEdit = 191;
constexpr int kValueWidth = 64;
// A value this far below the lock value counts as below it.
constexpr double kBelowTolerance = 0.0000001;

}  // namespace

PartyBattleGroup::PartyBattleGroup(AppContext& context, const battle::Battle& battle,
                                   const battle::UnitSelection& selection, QWidget* parent)
    : QGroupBox(QStringLiteral("战斗数据＝我方专有"), parent),
      context_(context),
      battle_(battle),
      selection_(selection) {
  setObjectName(QStringLiteral("分组框33"));
  createWidgets();
  connectWidgets();
}

void PartyBattleGroup::createWidgets() {
  wholePartyBox_ = new QCheckBox(QStringLiteral("是否全员锁定"), this);
  wholePartyBox_->setObjectName(QStringLiteral("选择框92"));
  auto* lockValueLabel = new QLabel(QStringLiteral("锁定数值"), this);
  lockValueLabel->setObjectName(QStringLiteral("透明标签191"));
  lockValueEdit_ = new QLineEdit(QStringLiteral("100"), this);
  lockValueEdit_->setObjectName(QStringLiteral("编辑框199"));
  lockValueEdit_->setMaximumWidth(kValueWidth);

  auto* grid = new QGridLayout(this);
  grid->addWidget(wholePartyBox_, 0, 0, 1, 2);
  grid->addWidget(lockValueLabel, 0, 2, Qt::AlignRight);
  grid->addWidget(lockValueEdit_, 0, 3);
  for (int value = 0; value < kValueCount; ++value) {
    lockBoxes_[value] = new QCheckBox(QString::fromUtf8(kLockCaptions[value]), this);
    lockBoxes_[value]->setObjectName(FormName("选择框", kFirstLockBox + value));
    lockTimers_[value] =
        new FormTimer(FormName("时钟", kFirstLockTimer + value), 0, context_.beats, this);
    valueEdits_[value] = new NumberEdit(FormName("编辑框", kFirstValueEdit + value), this);
    valueEdits_[value]->setMaximumWidth(kValueWidth);
    const int row = 1 + value / 2;
    const int column = 2 * (value % 2);
    grid->addWidget(lockBoxes_[value], row, column);
    grid->addWidget(valueEdits_[value], row, column + 1);
  }
  grid->setColumnStretch(4, 1);
}

void PartyBattleGroup::connectWidgets() {
  for (int value = 0; value < kValueCount; ++value) {
    ConnectLock(*lockBoxes_[value], *lockTimers_[value], context_.sounds);
    connect(lockTimers_[value], &FormTimer::ticked, this, [this, value] { KeepAtLeast(value); });
    connect(valueEdits_[value], &NumberEdit::entered, this,
            [this, value](const QString&, qint64 number) { EditValue(value, number); });
  }
}

void PartyBattleGroup::ShowValue(int value, float number) {
  valueEdits_[value]->ShowFloat(number);
}

void PartyBattleGroup::EditValue(int value, qint64 number) {
  if (!battle_.InBattle()) {
    return;
  }
  // The game gets the whole part of what is typed.
  context_.memory.WriteFloat(
      context_.session.TargetPid,
      selection_.SelectedUnitAddr + battle::kPartyValues + 4 * static_cast<uint32_t>(value),
      static_cast<float>(number));
}

void PartyBattleGroup::KeepAtLeast(int value) {
  const std::optional<battle::Battle::Arrays> arrays = battle_.Current();
  if (!arrays) {
    return;
  }
  const int64_t floor = EnteredInteger(lockValueEdit_->text());
  const uint32_t unitArray = arrays->units;
  const int32_t pid = context_.session.TargetPid;
  const uint32_t offset = battle::kPartyValues + 4 * static_cast<uint32_t>(value);
  const std::vector<int> partySlots =
      battle_.PartySlots(*selection_.chooser, wholePartyBox_->isChecked());
  // The value of every member in one transfer.
  FieldBatch values(context_.memory, pid);
  for (int slot : partySlots) {
    values.Add(battle_.UnitAddr(unitArray, slot) + offset, 4);
  }
  values.Read();
  for (int slot : partySlots) {
    const uint32_t address = battle_.UnitAddr(unitArray, slot) + offset;
    const float current = values.ReadFloat(address);
    if (static_cast<double>(current) - static_cast<double>(floor) < -kBelowTolerance) {
      context_.memory.WriteFloat(pid, address, static_cast<float>(floor));
    }
  }
}

}  // namespace vellmora
