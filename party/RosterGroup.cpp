// SPDX-License-Identifier: GPL-3.0-or-later
#include "party/RosterGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

#include "app/AppContext.h"
#include "app/NumberEdit.h"
#include "core/GameObjects.h"
#include "party/PartyCommon.h"

namespace vellmora {

namespace {

const char* const kMemberButtonNames[] = {"超级按钮17", "超级按钮18", "超级按钮19", "超级按钮28",
                                          "超级按钮29"};
// A member's actor object is addressed from four bytes before its actor record.
constexpr uint32_t kActorObjectBias = 4;
constexpr uint32_t kActorLeaderFlagStride = party::kActorStride;
constexpr uint32_t kSlotPositionOffset = 0x08;
constexpr uint32_t kActorPlacementX = 0x00;
constexpr uint32_t kActorPlacementZ = 0x08;
constexpr uint32_t kActorPositionBlock = 0x9c;
constexpr int64_t kSecondsPerHour = 3600;
constexpr int64_t kSecondsPerMinute = 60;
constexpr qint64 kClockFieldLimit = 60;

struct PlayClock {
  int64_t hours;
  int64_t minutes;
  int64_t seconds;
};

// Whole hours rounded down, so minutes and seconds are never negative: a play time below
// zero (an hours entry of -1) still shows fields that, entered again, leave it unchanged.
PlayClock SplitPlayTime(int64_t t) {
  int64_t hours = t / kSecondsPerHour;
  if (hours * kSecondsPerHour > t) {
    --hours;
  }
  const int64_t rest = t - hours * kSecondsPerHour;
  return {hours, rest / kSecondsPerMinute, rest % kSecondsPerMinute};
}

// The mini-game timers of the other-features page and where the interface object keeps them.
const struct {
  const char* boxName;
  uint32_t offset;
} kMiniGameValues[] = {{"编辑框233", kMiniGameFirstLife},
                       {"编辑框234", kMiniGameSecondLife},
                       {"编辑框235", kMiniGameCombo},
                       {"编辑框236", kMiniGameTime}};

QString MemberCaption(int member, bool inParty) {
  return kPartyMemberNames[member] + (inParty ? QStringLiteral("★") : QStringLiteral("☆"));
}

}  // namespace

RosterGroup::RosterGroup(AppContext& context, QWidget* parent)
    : QGroupBox(parent), context_(context), message_(ModalMessageBox()) {
  createWidgets();
  connectWidgets();
}

void RosterGroup::createWidgets() {
  auto* grid = new QGridLayout(this);
  for (int member = 0; member < kPartyMemberCount; ++member) {
    memberButtons_[member] = new QPushButton(kPartyMemberNames[member], this);
    memberButtons_[member]->setObjectName(QString::fromUtf8(kMemberButtonNames[member]));
    grid->addWidget(memberButtons_[member], member / 3, member % 3);
  }
  leader_ = new QComboBox(this);
  leader_->setObjectName(QStringLiteral("组合框31"));
  for (const QString& name : kPartyMemberNames) {
    leader_->addItem(name);
  }
  nextLeader_ = new QPushButton(QStringLiteral("领队"), this);
  nextLeader_->setObjectName(QStringLiteral("超级按钮69"));
  inPartyOnly_ = new QCheckBox(QStringLiteral("在队"), this);
  inPartyOnly_->setObjectName(QStringLiteral("选择框127"));
  jumpToSlot_ = new QCheckBox(QStringLiteral("跳坐标"), this);
  jumpToSlot_->setObjectName(QStringLiteral("选择框138"));
  grid->addWidget(leader_, 2, 0);
  grid->addWidget(nextLeader_, 2, 1);
  auto* options = new QHBoxLayout;
  options->addWidget(inPartyOnly_);
  options->addWidget(jumpToSlot_);
  grid->addLayout(options, 2, 2);

  auto* clock = new QHBoxLayout;
  const struct {
    const char* name;
    const char* label;
    NumberEdit** edit;
  } fields[] = {{"编辑框50", "游戏时", &hours_},
                {"编辑框51", "分", &minutes_},
                {"编辑框52", "秒", &seconds_}};
  for (const auto& field : fields) {
    *field.edit = new NumberEdit(QString::fromUtf8(field.name), this);
    (*field.edit)->setMaximumWidth(50);
    clock->addWidget(*field.edit);
    clock->addWidget(new QLabel(QString::fromUtf8(field.label), this));
  }
  clock->addStretch();
  grid->addLayout(clock, 3, 0, 1, 3);
  grid->setRowStretch(4, 1);
}

void RosterGroup::connectWidgets() {
  connect(&context_.refreshTimers.roster(), &FormTimer::ticked, this, &RosterGroup::RefreshTick);
  context_.refreshTimers.AddShow(context_.refreshTimers.roster(), this, &RosterGroup::RefreshTick);
  for (int member = 0; member < kPartyMemberCount; ++member) {
    connect(memberButtons_[member], &QPushButton::clicked, this,
            [this, member] { ToggleMember(member); });
  }
  connect(leader_, &QComboBox::activated, this, &RosterGroup::ChooseLeader);
  connect(nextLeader_, &QPushButton::clicked, this, &RosterGroup::NextLeader);
  connect(hours_, &NumberEdit::entered, this,
          [this](const QString&, qint64 hours) { EnterHours(hours); });
  connect(minutes_, &NumberEdit::entered, this, [this](const QString&, qint64 n) {
    EnterMinutesOrSeconds(minutes_, n, kSecondsPerMinute);
  });
  connect(seconds_, &NumberEdit::entered, this,
          [this](const QString&, qint64 n) { EnterMinutesOrSeconds(seconds_, n, 1); });
}

int64_t RosterGroup::WholeSecondsPlayed() const {
  const double played = context_.memory.ReadDouble(context_.session.TargetPid,
                                                   context_.session.addresses.PlayTimeAddr);
  if (!std::isfinite(played)) {
    return 0;
  }
  return static_cast<int64_t>(std::floor(std::clamp(played, -1e15, 1e15)));
}

bool RosterGroup::InParty(int member) const {
  return IsTravelling(context_.memory, context_.session, member);
}

void RosterGroup::RefreshTick() {
  const TargetMemory& memory = context_.memory;
  const AddressTable& addresses = context_.session.addresses;
  const int32_t pid = context_.session.TargetPid;

  const PlayClock clock = SplitPlayTime(WholeSecondsPlayed());
  hours_->ShowNumber(clock.hours);
  minutes_->ShowNumber(clock.minutes);
  seconds_->ShowNumber(clock.seconds);

  for (int member = 0; member < kPartyMemberCount; ++member) {
    memberButtons_[member]->setText(
        MemberCaption(member, memory.ReadByte(pid, addresses.PartyMemberFlagsAddr + member) != 0));
  }

  {
    const QSignalBlocker blocker(leader_);
    const int leader = memory.ReadByte(pid, addresses.LeaderIndexAddr);
    leader_->setCurrentIndex(leader < leader_->count() ? leader : -1);
  }

  ShowMiniGameValues();
}

void RosterGroup::ShowMiniGameValues() {
  const TargetMemory& memory = context_.memory;
  const int32_t pid = context_.session.TargetPid;
  const uint32_t interface = InterfaceObject(memory, context_.session);
  for (size_t i = 0; i < miniGameBoxes_.size(); ++i) {
    if (!miniGameBoxes_[i]) {
      miniGameBoxes_[i] =
          window()->findChild<QLineEdit*>(QString::fromUtf8(kMiniGameValues[i].boxName));
    }
    if (miniGameBoxes_[i]) {
      ShowInEdit(miniGameBoxes_[i],
                 QString::number(memory.ReadInt32(pid, interface + kMiniGameValues[i].offset)));
    }
  }
}

void RosterGroup::ToggleMember(int member) {
  const TargetMemory& memory = context_.memory;
  const int32_t pid = context_.session.TargetPid;
  const uint32_t flags = context_.session.addresses.PartyMemberFlagsAddr;
  const bool travelling = memory.ReadByte(pid, flags + member) != 0;
  int inParty = 0;
  for (int m = 0; m < kPartyMemberCount; ++m) {
    inParty += InParty(m) ? 1 : 0;
  }
  if (travelling && inParty == 1) {
    message_(this, QStringLiteral("注意"), QStringLiteral("最少1人"));
    context_.sounds.PlayOnSound();
    return;
  }
  if (!travelling && inParty == 4) {
    message_(this, QStringLiteral("注意"), QStringLiteral("最多4人"));
    context_.sounds.PlayOnSound();
    return;
  }
  memberButtons_[member]->setText(MemberCaption(member, !travelling));
  memory.WriteByte(pid, flags + member, travelling ? 0 : party::kInParty);
  context_.sounds.PlayOnSound();
}

void RosterGroup::SwitchLeader(int leader) {
  const TargetMemory& memory = context_.memory;
  const AddressTable& addresses = context_.session.addresses;
  const int32_t pid = context_.session.TargetPid;
  const int32_t previous = memory.ReadInt32(pid, addresses.LeaderIndexAddr);
  const uint32_t a = static_cast<uint32_t>(leader);

  const uint32_t actorObject =
      addresses.ActorTableAddr - kActorObjectBias + a * party::kActorStride;
  memory.WriteInt32(pid, addresses.LeaderObjectAddr, actorObject);
  memory.WriteInt32(pid, addresses.LeaderSlotAddr, actorObject);
  memory.WriteInt32(pid, addresses.LeaderIndexAddr, leader);
  // An index the game never holds names no actor: there is no old flag to clear.
  if (previous >= 0 && previous < kPartyMemberCount) {
    memory.WriteInt32(
        pid,
        addresses.ActorLeaderFlagAddr + static_cast<uint32_t>(previous) * kActorLeaderFlagStride,
        0);
  }
  memory.WriteInt32(pid, addresses.ActorLeaderFlagAddr + a * kActorLeaderFlagStride, 1);

  if (jumpToSlot_->isChecked()) {
    const uint32_t slot = addresses.LeaderSlotAddr + kSlotPositionOffset;
    const float x = memory.ReadFloat(pid, slot);
    const float y = memory.ReadFloat(pid, slot + 4);
    const float z = memory.ReadFloat(pid, slot + 8);
    const uint32_t actor = addresses.ActorTableAddr + a * party::kActorStride;
    memory.WriteFloat(pid, actor + kActorPlacementX, x);
    memory.WriteFloat(pid, actor + kActorPositionBlock, x);
    memory.WriteFloat(pid, actor + kActorPositionBlock + 4, y);
    memory.WriteFloat(pid, actor + kActorPlacementZ, z);
    memory.WriteFloat(pid, actor + kActorPositionBlock + 8, z);
  }
}

void RosterGroup::ChooseLeader() {
  const int leader = leader_->currentIndex();
  if (leader >= 0 && (!inPartyOnly_->isChecked() || InParty(leader))) {
    SwitchLeader(leader);
  }
  context_.sounds.PlayOnSound();
}

void RosterGroup::NextLeader() {
  const int32_t current = context_.memory.ReadInt32(context_.session.TargetPid,
                                                    context_.session.addresses.LeaderIndexAddr);
  const int last = kPartyMemberCount - 1;
  if (!inPartyOnly_->isChecked()) {
    SwitchLeader(current >= 0 && current < last ? current + 1 : 0);
  } else if (current >= 0 && current <= last) {
    // The next member in the party; past the last member the walk wraps to member 0,
    // which leads whether it travels or not.
    int next = 0;
    for (int i = current; i < last; ++i) {
      if (InParty(i + 1)) {
        next = i + 1;
        break;
      }
    }
    SwitchLeader(next);
  }
  context_.sounds.PlayOnSound();
}

void RosterGroup::EnterHours(qint64 hours) {
  const int64_t t = WholeSecondsPlayed();
  const int64_t shownHours = SplitPlayTime(t).hours;
  context_.memory.WriteDouble(context_.session.TargetPid, context_.session.addresses.PlayTimeAddr,
                              static_cast<double>(hours) * kSecondsPerHour +
                                  static_cast<double>(t - shownHours * kSecondsPerHour));
}

void RosterGroup::EnterMinutesOrSeconds(NumberEdit* box, qint64 number, int64_t unitSeconds) {
  const qint64 limited = std::clamp<qint64>(number, 0, kClockFieldLimit);
  if (limited != number) {
    box->setText(QString::number(limited));
  }
  const int64_t t = WholeSecondsPlayed();
  const PlayClock clock = SplitPlayTime(t);
  const int64_t shown = unitSeconds == kSecondsPerMinute ? clock.minutes : clock.seconds;
  context_.memory.WriteDouble(context_.session.TargetPid, context_.session.addresses.PlayTimeAddr,
                              static_cast<double>(t + (limited - shown) * unitSeconds));
}

}  // namespace vellmora
