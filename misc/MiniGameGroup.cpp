// SPDX-License-Identifier: GPL-3.0-or-later
#include "misc/MiniGameGroup.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QPushButton>

#include "app/AppContext.h"
#include "app/FormNames.h"
#include "app/Lock.h"
#include "app/NumberEdit.h"
#include "app/NumberEntry.h"
#include "core/FormTimer.h"
#include "core/GameObjects.h"
#include "misc/MiscLayout.h"

namespace vellmora {

namespace {

struct MiniGameValue {
  int box;
  const char* lockCaption;
  uint32_t offset;
  // What the lock holds: the box's own number, or a fixed value.
  bool holdsBoxNumber;
  int32_t heldValue;
};

constexpr MiniGameValue kValues[MiniGameGroup::kValueCount] = {
    {233, "驱灵沐川生命", kMiniGameFirstLife, true, 0},
    {234, "驱灵青禾生命", kMiniGameSecondLife, false, 0},
    {235, "驱灵连击次数", kMiniGameCombo, false, misc::kComboHeld},
    {236, "驱灵游戏时间", kMiniGameTime, true, 0},
};

}  // namespace

MiniGameGroup::MiniGameGroup(AppContext& context, QWidget* parent)
    : QGroupBox(parent), context_(context) {
  createWidgets();
  connectWidgets();
}

void MiniGameGroup::createWidgets() {
  auto* grid = new QGridLayout(this);
  for (int i = 0; i < kValueCount; ++i) {
    locks_[i] = new QCheckBox(QString::fromUtf8(kValues[i].lockCaption), this);
    locks_[i]->setObjectName(FormName("选择框", 121 + i));
    values_[i] = new NumberEdit(FormName("编辑框", kValues[i].box), this);
    values_[i]->setMaximumWidth(70);
    timers_[i] = new FormTimer(FormName("时钟", 47 + i), 0, context_.beats, this);
    grid->addWidget(locks_[i], i, 0);
    grid->addWidget(values_[i], i, 1);
  }
  noEncounters_ = new QPushButton(QStringLiteral("不遇敌模式"), this);
  noEncounters_->setObjectName(QStringLiteral("超级按钮57"));
  grid->addWidget(noEncounters_, kValueCount, 0, 1, 2);
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(kValueCount + 1, 1);
}

void MiniGameGroup::connectWidgets() {
  for (int i = 0; i < kValueCount; ++i) {
    ConnectLock(*locks_[i], *timers_[i], context_.sounds);
    connect(timers_[i], &FormTimer::ticked, this, [this, i] { HoldValue(i); });
    connect(values_[i], &NumberEdit::entered, this,
            [this, i](const QString&, qint64 number) { WriteValue(i, number); });
  }
  connect(noEncounters_, &QPushButton::clicked, this, &MiniGameGroup::AvoidEncounters);
}

void MiniGameGroup::WriteValue(int value, int64_t number) {
  context_.memory.WriteInt32(
      context_.session.TargetPid,
      InterfaceObject(context_.memory, context_.session) + kValues[value].offset, number);
}

void MiniGameGroup::HoldValue(int value) {
  const MiniGameValue& held = kValues[value];
  WriteValue(value, held.holdsBoxNumber ? EnteredInteger(values_[value]->text()) : held.heldValue);
}

void MiniGameGroup::AvoidEncounters() {
  const TargetMemory& memory = context_.memory;
  const int32_t pid = context_.session.TargetPid;
  // One way only: the game has no switch back that this tool knows of.
  if (pid <= 0 || IsInBattle(memory, context_.session)) {
    return;
  }
  const uint32_t encounter = BattleBlock(context_.memory, context_.session) + misc::kEncounterWord;
  if (memory.ReadInt32(pid, encounter) == misc::kNoEncounters) {
    return;
  }
  memory.WriteInt32(pid, encounter, misc::kNoEncounters);
  memory.WriteFloat(
      pid,
      context_.session.addresses.RoleConstAddr + misc::kFractionalConst * misc::kRoleConstStride,
      misc::kNoEncounterTracking);
  noEncounters_->setText(QStringLiteral("不遇敌"));
  context_.sounds.PlayOnSound();
}

}  // namespace vellmora
