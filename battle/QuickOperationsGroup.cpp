// SPDX-License-Identifier: GPL-3.0-or-later
#include "battle/QuickOperationsGroup.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <span>
#include <vector>

#include "app/AppContext.h"
#include "app/FormNames.h"
#include "app/Lock.h"
#include "app/NumberEntry.h"
#include "core/FieldBatch.h"
#include "core/FormTimer.h"

namespace vellmora {

namespace {

using Operation = QuickOperationsGroup::Operation;

struct QuickSwitch {
  int box;
  const char* caption;
  int timer;
  Operation operation;
  int status;  // the status a GrantOne switch grants
};

// The party's switches come first, then the enemies'.
constexpr QuickSwitch kSwitches[QuickOperationsGroup::kSwitchCount] = {
    {1, "武升", 3, Operation::GrantOne, 5},
    {2, "防升", 4, Operation::GrantOne, 7},
    {3, "运升", 5, Operation::GrantOne, 9},
    {78, "速升", 10, Operation::GrantOne, 11},
    {79, "镜", 11, Operation::GrantOne, 19},
    {80, "壁", 12, Operation::GrantOne, 20},
    {81, "界", 13, Operation::GrantOne, 21},
    {82, "隐", 14, Operation::GrantOne, 22},
    {83, "避毒", 15, Operation::GrantOne, 25},
    {93, "所有有利状态", 16, Operation::GrantFavourable, 0},
    {94, "清除有害状态", 17, Operation::CureHarmful, 0},
    {106, "直接行动", 37, Operation::ActNow, 0},
    {107, "法术发动", 38, Operation::CastNow, 0},
    {95, "清除有利状态", 18, Operation::StripFavourable, 0},
    {96, "所有有害状态", 19, Operation::InflictHarmful, 0},
    {108, "打不还手", 41, Operation::HoldGaugesDown, 0},
    {109, "法术取消", 42, Operation::CancelSpells, 0},
    {110, "显示BOSS精", 40, Operation::RevealBossJing, 0},
    {111, "自动死亡", 39, Operation::AutoDeath, 0},
};
constexpr int kPartySwitchCount = 13;
constexpr int kHoldGaugesDown = 15;  // "打不还手"
constexpr int kAutoDeath = 18;       // "自动死亡"
constexpr int kSwitchColumns = 3;

}  // namespace

QuickOperationsGroup::QuickOperationsGroup(AppContext& context, const battle::Battle& battle,
                                           const battle::UnitSelection& selection, QWidget* parent)
    : QGroupBox(QStringLiteral("战斗数据＝快捷操作我方敌方"), parent),
      context_(context),
      battle_(battle),
      selection_(selection) {
  setObjectName(QStringLiteral("分组框8"));
  createWidgets();
  connectWidgets();
}

void QuickOperationsGroup::createWidgets() {
  wholePartyBox_ = new QCheckBox(QStringLiteral("是否全员锁定"), this);
  wholePartyBox_->setObjectName(QStringLiteral("选择框97"));
  auto* turnsLabel = new QLabel(QStringLiteral("锁定回合"), this);
  turnsLabel->setObjectName(QStringLiteral("透明标签163"));
  turnsEdit_ = new QLineEdit(QStringLiteral("10"), this);
  turnsEdit_->setObjectName(QStringLiteral("编辑框200"));
  turnsEdit_->setMaximumWidth(44);
  auto* separator = new QFrame(this);
  separator->setObjectName(QStringLiteral("分隔条1"));
  separator->setFrameShape(QFrame::HLine);
  separator->setFrameShadow(QFrame::Sunken);
  auto* statusLine = new QLabel(QStringLiteral("游戏运行状态"), this);
  statusLine->setObjectName(QStringLiteral("透明标签13"));
  statusLine->setAlignment(Qt::AlignCenter);

  auto* grid = new QGridLayout(this);
  grid->addWidget(wholePartyBox_, 0, 0, 1, 2);
  auto* turnsRow = new QHBoxLayout;
  turnsRow->addWidget(turnsLabel);
  turnsRow->addWidget(turnsEdit_);
  turnsRow->addStretch(1);
  grid->addLayout(turnsRow, 0, 2);
  int row = 1;
  for (int index = 0; index < kSwitchCount; ++index) {
    const QuickSwitch& quick = kSwitches[index];
    switches_[index] = new QCheckBox(QString::fromUtf8(quick.caption), this);
    switches_[index]->setObjectName(FormName("选择框", quick.box));
    timers_[index] = new FormTimer(FormName("时钟", quick.timer), 0, context_.beats, this);
    const bool party = index < kPartySwitchCount;
    const int place = party ? index : index - kPartySwitchCount;
    if (!party && place == 0) {
      row += (kPartySwitchCount + kSwitchColumns - 1) / kSwitchColumns;
      grid->addWidget(separator, row++, 0, 1, kSwitchColumns);
    }
    grid->addWidget(switches_[index], row + place / kSwitchColumns, place % kSwitchColumns);
  }
  row += (kSwitchCount - kPartySwitchCount + kSwitchColumns - 1) / kSwitchColumns;
  grid->addWidget(statusLine, row, 0, 1, kSwitchColumns);
  grid->setColumnStretch(kSwitchColumns, 1);
}

void QuickOperationsGroup::connectWidgets() {
  for (int index = 0; index < kSwitchCount; ++index) {
    if (index == kHoldGaugesDown) {
      connect(switches_[index], &QCheckBox::clicked, this,
              [this] { ToggleExclusive(kHoldGaugesDown, kAutoDeath); });
    } else if (index == kAutoDeath) {
      connect(switches_[index], &QCheckBox::clicked, this,
              [this] { ToggleExclusive(kAutoDeath, kHoldGaugesDown); });
    } else {
      ConnectLock(*switches_[index], *timers_[index], context_.sounds);
    }
    connect(timers_[index], &FormTimer::ticked, this, [this, index] { Apply(index); });
  }
}

void QuickOperationsGroup::ToggleExclusive(int self, int other) {
  if (timers_[other]->isRunning()) {
    // The click changed nothing: the box goes back to its timer's state, silently.
    const QSignalBlocker blocker(switches_[self]);
    switches_[self]->setChecked(timers_[self]->isRunning());
    return;
  }
  ToggleLock(*timers_[self], *switches_[self], context_.sounds);
  switches_[other]->setEnabled(!timers_[self]->isRunning());
}

QuickOperationsGroup::Slots QuickOperationsGroup::ChosenPartySlots(
    const battle::Battle::Arrays& arrays) const {
  Slots chosen;
  for (int slot : battle_.PartySlots(*selection_.chooser, wholePartyBox_->isChecked())) {
    chosen.units.push_back(battle_.UnitAddr(arrays.units, slot));
    chosen.actions.push_back(battle::Battle::ActionAddr(arrays.actions, slot));
  }
  return chosen;
}

QuickOperationsGroup::Slots QuickOperationsGroup::EnemySlots(
    const battle::Battle::Arrays& arrays) const {
  Slots enemies;
  for (int slot = battle::kFirstEnemySlot; slot < battle::kUnitCount; ++slot) {
    enemies.units.push_back(battle_.UnitAddr(arrays.units, slot));
    enemies.actions.push_back(battle::Battle::ActionAddr(arrays.actions, slot));
  }
  return enemies;
}

FieldBatch QuickOperationsGroup::ReadGauges(std::span<const uint32_t> actions) const {
  // An action entry holds the action gauge and, after it, the spell gauge.
  return FieldBatch::ReadEach(context_.memory, context_.session.TargetPid, actions,
                              battle::kActionGauge, battle::kSpellGauge + 4);
}

void QuickOperationsGroup::Apply(int index) {
  const std::optional<battle::Battle::Arrays> arrays = battle_.Current();
  if (!arrays) {
    return;
  }
  const QuickSwitch& quick = kSwitches[index];
  const battle::Battle& battle = battle_;
  const auto turns = [this] { return EnteredInteger(turnsEdit_->text()); };

  switch (quick.operation) {
    case Operation::GrantOne:
      battle.GrantAll(ChosenPartySlots(*arrays).units, std::span(&quick.status, 1), turns());
      break;
    case Operation::GrantFavourable:
      battle.GrantAll(ChosenPartySlots(*arrays).units, battle::kFavourable, turns());
      break;
    case Operation::CureHarmful:
      battle.ClearAll(ChosenPartySlots(*arrays).units, battle::kCurable);
      break;
    case Operation::ActNow: {
      const Slots party = ChosenPartySlots(*arrays);
      const FieldBatch gauges = ReadGauges(party.actions);
      for (uint32_t action : party.actions) {
        const int32_t gauge = gauges.ReadInt32(action + battle::kActionGauge);
        if (gauge > 0 && gauge < battle::kActNow) {
          battle.WriteInt32(action + battle::kActionGauge, battle::kActNow);
        }
      }
      break;
    }
    case Operation::CastNow: {
      const Slots party = ChosenPartySlots(*arrays);
      const FieldBatch gauges = ReadGauges(party.actions);
      for (uint32_t action : party.actions) {
        if (gauges.ReadInt32(action + battle::kActionGauge) == 0 &&
            gauges.ReadInt32(action + battle::kSpellGauge) < battle::kActNow) {
          battle.WriteInt32(action + battle::kSpellGauge, battle::kActNow);
        }
      }
      break;
    }
    case Operation::StripFavourable:
      battle.ClearAll(battle.Living(EnemySlots(*arrays).units), battle::kFavourable);
      break;
    case Operation::InflictHarmful:
      battle.GrantAll(battle.Living(EnemySlots(*arrays).units), battle::kHarmful, turns());
      break;
    case Operation::HoldGaugesDown: {
      const Slots enemies = EnemySlots(*arrays);
      const FieldBatch gauges = ReadGauges(enemies.actions);
      for (uint32_t action : enemies.actions) {
        if (gauges.ReadInt32(action + battle::kActionGauge) > battle::kGaugeHalfway) {
          battle.WriteInt32(action + battle::kActionGauge, 0);
        }
      }
      break;
    }
    case Operation::CancelSpells: {
      const Slots enemies = EnemySlots(*arrays);
      const FieldBatch gauges = ReadGauges(enemies.actions);
      for (uint32_t action : enemies.actions) {
        if (gauges.ReadInt32(action + battle::kActionGauge) == 0 &&
            gauges.ReadInt32(action + battle::kSpellGauge) > battle::kGaugeHalfway) {
          battle.WriteInt32(action + battle::kSpellGauge, 0);
        }
      }
      break;
    }
    case Operation::RevealBossJing: {
      const int32_t pid = context_.session.TargetPid;
      const std::vector<uint32_t> enemies = EnemySlots(*arrays).units;
      const FieldBatch marks =
          FieldBatch::ReadEach(context_.memory, pid, enemies, battle::kBossHidesJing, 1);
      for (uint32_t unit : enemies) {
        const uint32_t mark = unit + battle::kBossHidesJing;
        if (marks.ReadByte(mark) == 1) {
          context_.memory.WriteByte(pid, mark, 0);
        }
      }
      break;
    }
    case Operation::AutoDeath: {
      const Slots enemies = EnemySlots(*arrays);
      battle.GrantAll(battle.Living(enemies.units), battle::kHarmful, turns());
      const FieldBatch gauges = ReadGauges(enemies.actions);
      for (uint32_t action : enemies.actions) {
        if (gauges.ReadInt32(action + battle::kActionGauge) < battle::kAboutToAct) {
          battle.WriteInt32(action + battle::kActionGauge, battle::kAboutToAct);
        }
      }
      break;
    }
  }
}

}  // namespace vellmora
