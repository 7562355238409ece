// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/RefreshTimers.h"

namespace vellmora {

RefreshTimers::RefreshTimers(TimerBeats& beats, QObject* parent)
    : QObject(parent),
      attributes_(QStringLiteral("时钟2"), 0, beats, this),
      roster_(QStringLiteral("时钟6"), 0, beats, this),
      battle_(QStringLiteral("时钟9"), 0, beats, this),
      titles_(QStringLiteral("时钟45"), 0, beats, this),
      misc_(QStringLiteral("时钟51"), 0, beats, this) {}

void RefreshTimers::StartOnAttach() {
  for (FormTimer* timer : {&attributes_, &roster_, &battle_, &misc_}) {
    if (timer->period() == 0) {
      timer->setPeriod(kRefreshPeriodMs);
    }
  }
}

void RefreshTimers::ShowRunning() {
  // In the order the timers tick: the attribute refresh derives the addresses (the chosen
  // member, the leader) that the others' boxes follow.
  for (FormTimer* timer : {&attributes_, &roster_, &battle_, &titles_, &misc_}) {
    if (timer->period() == 0) {
      continue;
    }
    for (const Show& entry : shows_) {
      if (entry.timer == timer && entry.group) {
        entry.show();
      }
    }
  }
}

}  // namespace vellmora
