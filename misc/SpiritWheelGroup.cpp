// SPDX-License-Identifier: GPL-3.0-or-later
#include "misc/SpiritWheelGroup.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QSignalBlocker>

#include "app/AppContext.h"
#include "app/FormNames.h"
#include "app/Lock.h"
#include "app/NumberEdit.h"
#include "core/FormTimer.h"
#include "core/GameObjects.h"
#include "misc/InterfaceObjects.h"
#include "misc/MiscLayout.h"

namespace vellmora {

namespace {

const char* const kElementNames[] = {"水", "火", "风", "雷", "土"};
constexpr int kElementTimers[] = {44, 46, 53, 54, 55};
constexpr int kEntryFlagBoxes[] = {6, 7, 8, 9, 10, 16};
constexpr int kFirstMemberEntry = 5;  // the entry beside 沐川's transformation

QString WheelBox(int number) {
  return FormName("五灵轮选择框", number);
}
QString WheelEdit(int number) {
  return FormName("五灵轮编辑框", number);
}

}  // namespace

SpiritWheelGroup::SpiritWheelGroup(AppContext& context, QWidget* parent)
    : QGroupBox(QStringLiteral("五灵变身"), parent), context_(context) {
  setObjectName(QStringLiteral("分组框11"));
  createWidgets();
  connectWidgets();
}

void SpiritWheelGroup::createWidgets() {
  auto* grid = new QGridLayout(this);
  for (int e = 0; e < misc::kElementCount; ++e) {
    elementLocks_[e] = new QCheckBox(QString::fromUtf8(kElementNames[e]), this);
    elementLocks_[e]->setObjectName(WheelBox(1 + e));
    entryFlags_[e] = new QCheckBox(this);
    entryFlags_[e]->setObjectName(WheelBox(kEntryFlagBoxes[e]));
    charges_[e] = new NumberEdit(WheelEdit(1 + e), this);
    charges_[e]->setMaximumWidth(50);
    elementTimers_[e] = new FormTimer(FormName("时钟", kElementTimers[e]), 0, context_.beats, this);
    grid->addWidget(elementLocks_[e], e, 0);
    grid->addWidget(entryFlags_[e], e, 1);
    grid->addWidget(charges_[e], e, 2);
  }
  int row = misc::kElementCount;
  allLock_ = new QCheckBox(QStringLiteral("锁定五灵"), this);
  allLock_->setObjectName(WheelBox(11));
  wheelFlag_ = new QCheckBox(this);
  wheelFlag_->setObjectName(WheelBox(15));
  allTimer_ = new FormTimer(QStringLiteral("时钟56"), 0, context_.beats, this);
  grid->addWidget(allLock_, row, 0);
  grid->addWidget(wheelFlag_, row++, 1);

  firstCounterLock_ = new QCheckBox(QStringLiteral("沐川变身"), this);
  firstCounterLock_->setObjectName(WheelBox(12));
  entryFlags_[kFirstMemberEntry] = new QCheckBox(this);
  entryFlags_[kFirstMemberEntry]->setObjectName(WheelBox(16));
  firstCounter_ = new NumberEdit(WheelEdit(6), this);
  firstCounter_->setMaximumWidth(50);
  firstCounterTimer_ = new FormTimer(QStringLiteral("时钟57"), 0, context_.beats, this);
  grid->addWidget(firstCounterLock_, row, 0);
  grid->addWidget(entryFlags_[kFirstMemberEntry], row, 1);
  grid->addWidget(firstCounter_, row++, 2);

  thirdCounterLock_ = new QCheckBox(QStringLiteral("芷萝变身"), this);
  thirdCounterLock_->setObjectName(WheelBox(13));
  thirdCounter_ = new NumberEdit(WheelEdit(7), this);
  thirdCounter_->setMaximumWidth(50);
  thirdCounterTimer_ = new FormTimer(QStringLiteral("时钟58"), 0, context_.beats, this);
  grid->addWidget(thirdCounterLock_, row, 0);
  grid->addWidget(thirdCounter_, row++, 2);
  grid->setRowStretch(row, 1);
  grid->setColumnStretch(3, 1);
}

void SpiritWheelGroup::connectWidgets() {
  Sounds& sounds = context_.sounds;
  for (int e = 0; e < misc::kElementCount; ++e) {
    ConnectLock(*elementLocks_[e], *elementTimers_[e], sounds);
    connect(elementTimers_[e], &FormTimer::ticked, this, [this, e] { HoldCharge(e); });
    connect(charges_[e], &NumberEdit::entered, this, [this, e](const QString&, qint64 number) {
      context_.memory.WriteInt32(context_.session.TargetPid, Charge(misc::SpiritWheel(context_), e),
                                 number);
    });
  }
  for (int k = 0; k < misc::kWheelEntryCount; ++k) {
    connect(entryFlags_[k], &QCheckBox::clicked, this,
            [this, k] { ToggleEntryFlag(k, entryFlags_[k]); });
  }
  connect(wheelFlag_, &QCheckBox::clicked, this, &SpiritWheelGroup::ToggleWheelFlag);

  ConnectLock(*allLock_, *allTimer_, sounds);
  connect(allTimer_, &FormTimer::ticked, this, &SpiritWheelGroup::HoldAllCharges);
  ConnectLock(*firstCounterLock_, *firstCounterTimer_, sounds);
  connect(firstCounterTimer_, &FormTimer::ticked, this,
          [this] { KeepCounterLow(misc::kFirstTransformCounter); });
  ConnectLock(*thirdCounterLock_, *thirdCounterTimer_, sounds);
  connect(thirdCounterTimer_, &FormTimer::ticked, this,
          [this] { KeepCounterLow(misc::kThirdTransformCounter); });

  connect(firstCounter_, &NumberEdit::entered, this, [this](const QString&, qint64 number) {
    WriteCounter(misc::kFirstTransformCounter, number);
  });
  connect(thirdCounter_, &NumberEdit::entered, this, [this](const QString&, qint64 number) {
    WriteCounter(misc::kThirdTransformCounter, number);
  });
}

uint32_t SpiritWheelGroup::Charge(uint32_t wheel, int element) {
  return wheel + misc::kWheelCharges + 4 * static_cast<uint32_t>(element);
}

bool SpiritWheelGroup::InBattle() const {
  return IsInBattle(context_.memory, context_.session);
}

void SpiritWheelGroup::WriteCounter(uint32_t counterOffset, int64_t number) {
  context_.memory.WriteInt32(context_.session.TargetPid,
                             BattleBlock(context_.memory, context_.session) + counterOffset,
                             number);
}

void SpiritWheelGroup::HoldCharge(int element) {
  if (!InBattle()) {
    return;
  }
  context_.memory.WriteInt32(context_.session.TargetPid,
                             Charge(misc::SpiritWheel(context_), element), misc::kFullCharge);
}

void SpiritWheelGroup::HoldAllCharges() {
  if (!InBattle()) {
    return;
  }
  const uint32_t wheel = misc::SpiritWheel(context_);
  for (int e = 0; e < misc::kElementCount; ++e) {
    context_.memory.WriteInt32(context_.session.TargetPid, Charge(wheel, e), misc::kFullCharge);
  }
}

void SpiritWheelGroup::KeepCounterLow(uint32_t counterOffset) {
  if (!InBattle()) {
    return;
  }
  const TargetMemory& memory = context_.memory;
  const int32_t pid = context_.session.TargetPid;
  const uint32_t counter = BattleBlock(context_.memory, context_.session) + counterOffset;
  if (memory.ReadInt32(pid, counter) > 1) {
    memory.WriteInt32(pid, counter, 0);
  }
}

void SpiritWheelGroup::ToggleEntryFlag(int k, QCheckBox* box) {
  if (!InBattle()) {
    return;  // the box keeps the check the click gave it until the next refresh in battle
  }
  const TargetMemory& memory = context_.memory;
  const int32_t pid = context_.session.TargetPid;
  const uint32_t entry = misc::WheelEntry(context_, k);
  const int32_t now = memory.FlipInt32(pid, entry + misc::kEntryFlag);
  memory.WriteInt32(pid, entry + misc::kEntryFlagCompanion, now);
  box->setChecked(now == 1);
  context_.sounds.PlaySwitchSound(now == 1);
}

void SpiritWheelGroup::ToggleWheelFlag() {
  if (!InBattle()) {
    return;
  }
  const bool on = context_.memory.FlipInt32(context_.session.TargetPid,
                                            misc::SpiritWheel(context_) + misc::kWheelFlag) == 1;
  wheelFlag_->setChecked(on);
  context_.sounds.PlaySwitchSound(on);
}

template <typename T>
T* SpiritWheelGroup::Entry(ControlTable table, int index, T* own) const {
  T* entry = context_.controlTables.Get<T>(table, index);
  return entry ? entry : own;
}

void SpiritWheelGroup::Refresh() {
  const TargetMemory& memory = context_.memory;
  const int32_t pid = context_.session.TargetPid;
  const uint32_t wheel = misc::SpiritWheel(context_);
  for (int e = 0; e < misc::kElementCount; ++e) {
    auto* box = Entry(ControlTable::SpiritWheelEdits, 1 + e, charges_[e]);
    box->ShowNumber(memory.ReadInt32(pid, Charge(wheel, e)));
    box->setCursorPosition(box->text().size());
  }
  wheelFlag_->setChecked(memory.ReadInt32(pid, wheel + misc::kWheelFlag) != 0);
  // One walk of the chain per tick: the entry list of the wheel just read.
  const uint32_t entries = memory.ReadPointer(pid, wheel + misc::kWheelEntryList);
  for (int k = 0; k < misc::kWheelEntryCount; ++k) {
    QCheckBox* own = entryFlags_[k];
    QCheckBox* box = k < misc::kElementCount
                         ? Entry(ControlTable::SpiritWheelBoxes, kEntryFlagBoxes[k], own)
                         : own;  // 五灵轮选择框16 lies past the table
    const uint32_t entry = memory.ReadPointer(pid, entries + 4 * static_cast<uint32_t>(k));
    box->setChecked(memory.ReadInt32(pid, entry + misc::kEntryFlag) != 0);
  }
  const uint32_t block = BattleBlock(context_.memory, context_.session);
  Entry(ControlTable::SpiritWheelEdits, 6, firstCounter_)
      ->ShowNumber(memory.ReadInt32(pid, block + misc::kFirstTransformCounter));
  Entry(ControlTable::SpiritWheelEdits, 7, thirdCounter_)
      ->ShowNumber(memory.ReadInt32(pid, block + misc::kThirdTransformCounter));
}

}  // namespace vellmora
