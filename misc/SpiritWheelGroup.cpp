// SPDX-License-Identifier: GPL-3.0-or-later
#include "misc/SpiritWheelGroup.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QSignalBlocker>

#include "app/FormNames.h"
#include "app/Lock.h"
#include "app/NumberEdit.h"
#include "core/FormTimer.h"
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
    : QGroupBox(QStringLiteral("五灵变身"), parent), context_(context), game_(context) {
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
    elementTimers_[e] = new FormTimer(FormName("时钟", kElementTimers[e]), 0, this);
    grid->addWidget(elementLocks_[e], e, 0);
    grid->addWidget(entryFlags_[e], e, 1);
    grid->addWidget(charges_[e], e, 2);
  }
  int row = misc::kElementCount;
  allLock_ = new QCheckBox(QStringLiteral("锁定五灵"), this);
  allLock_->setObjectName(WheelBox(11));
  wheelFlag_ = new QCheckBox(this);
  wheelFlag_->setObjectName(WheelBox(15));
  allTimer_ = new FormTimer(QStringLiteral("时钟56"), 0, this);
  grid->addWidget(allLock_, row, 0);
  grid->addWidget(wheelFlag_, row++, 1);

  firstCounterLock_ = new QCheckBox(QStringLiteral("沐川变身"), this);
  firstCounterLock_->setObjectName(WheelBox(12));
  entryFlags_[kFirstMemberEntry] = new QCheckBox(this);
  entryFlags_[kFirstMemberEntry]->setObjectName(WheelBox(16));
  firstCounter_ = new NumberEdit(WheelEdit(6), this);
  firstCounter_->setMaximumWidth(50);
  firstCounterTimer_ = new FormTimer(QStringLiteral("时钟57"), 0, this);
  grid->addWidget(firstCounterLock_, row, 0);
  grid->addWidget(entryFlags_[kFirstMemberEntry], row, 1);
  grid->addWidget(firstCounter_, row++, 2);

  thirdCounterLock_ = new QCheckBox(QStringLiteral("芷萝变身"), this);
  thirdCounterLock_->setObjectName(WheelBox(13));
  thirdCounter_ = new NumberEdit(WheelEdit(7), this);
  thirdCounter_->setMaximumWidth(50);
  thirdCounterTimer_ = new FormTimer(QStringLiteral("时钟58"), 0, this);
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
      game_.WriteInt(game_.Wheel() + misc::kWheelCharges + 4 * static_cast<uint32_t>(e), number);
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
    game_.WriteInt(game_.BattleBlock() + misc::kFirstTransformCounter, number);
  });
  connect(thirdCounter_, &NumberEdit::entered, this, [this](const QString&, qint64 number) {
    game_.WriteInt(game_.BattleBlock() + misc::kThirdTransformCounter, number);
  });
}

void SpiritWheelGroup::HoldCharge(int element) {
  if (!game_.InBattle()) {
    return;
  }
  game_.WriteInt(game_.Wheel() + misc::kWheelCharges + 4 * static_cast<uint32_t>(element),
                 misc::kFullCharge);
}

void SpiritWheelGroup::HoldAllCharges() {
  if (!game_.InBattle()) {
    return;
  }
  const uint32_t wheel = game_.Wheel();
  for (uint32_t e = 0; e < misc::kElementCount; ++e) {
    game_.WriteInt(wheel + misc::kWheelCharges + 4 * e, misc::kFullCharge);
  }
}

void SpiritWheelGroup::KeepCounterLow(uint32_t counterOffset) {
  if (!game_.InBattle()) {
    return;
  }
  const uint32_t counter = game_.BattleBlock() + counterOffset;
  if (game_.Int(counter) > 1) {
    game_.WriteInt(counter, 0);
  }
}

void SpiritWheelGroup::ToggleEntryFlag(int k, QCheckBox* box) {
  if (!game_.InBattle()) {
    return;  // the box keeps the check the click gave it until the next refresh in battle
  }
  const uint32_t entry = game_.WheelEntry(k);
  const int32_t now = game_.Int(entry + misc::kEntryFlag) == 0 ? 1 : 0;
  game_.WriteInt(entry + misc::kEntryFlag, now);
  game_.WriteInt(entry + misc::kEntryFlagCompanion, now);
  box->setChecked(now == 1);
  now == 1 ? context_.sounds.PlayOnSound() : context_.sounds.PlayOffSound();
}

void SpiritWheelGroup::ToggleWheelFlag() {
  if (!game_.InBattle()) {
    return;
  }
  const uint32_t flag = game_.Wheel() + misc::kWheelFlag;
  const int32_t now = game_.Int(flag) == 0 ? 1 : 0;
  game_.WriteInt(flag, now);
  wheelFlag_->setChecked(now == 1);
  now == 1 ? context_.sounds.PlayOnSound() : context_.sounds.PlayOffSound();
}

template <typename T>
T* SpiritWheelGroup::Entry(ControlTable table, int index, T* own) const {
  T* entry = context_.controlTables.Get<T>(table, index);
  return entry ? entry : own;
}

void SpiritWheelGroup::Refresh() {
  const uint32_t wheel = game_.Wheel();
  for (int e = 0; e < misc::kElementCount; ++e) {
    auto* box = Entry(ControlTable::SpiritWheelEdits, 1 + e, charges_[e]);
    box->ShowNumber(game_.Int(wheel + misc::kWheelCharges + 4 * static_cast<uint32_t>(e)));
    box->setCursorPosition(box->text().size());
  }
  wheelFlag_->setChecked(game_.Int(wheel + misc::kWheelFlag) != 0);
  // One walk of the chain per tick: the entry list of the wheel just read.
  const uint32_t entries = game_.Pointer(wheel + misc::kWheelEntryList);
  for (int k = 0; k < misc::kWheelEntryCount; ++k) {
    QCheckBox* own = entryFlags_[k];
    QCheckBox* box = k < misc::kElementCount
                         ? Entry(ControlTable::SpiritWheelBoxes, kEntryFlagBoxes[k], own)
                         : own;  // 五灵轮选择框16 lies past the table
    const uint32_t entry = game_.Pointer(entries + 4 * static_cast<uint32_t>(k));
    box->setChecked(game_.Int(entry + misc::kEntryFlag) != 0);
  }
  const uint32_t block = game_.BattleBlock();
  Entry(ControlTable::SpiritWheelEdits, 6, firstCounter_)
      ->ShowNumber(game_.Int(block + misc::kFirstTransformCounter));
  Entry(ControlTable::SpiritWheelEdits, 7, thirdCounter_)
      ->ShowNumber(game_.Int(block + misc::kThirdTransformCounter));
}

}  // namespace vellmora
