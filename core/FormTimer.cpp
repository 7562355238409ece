// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FormTimer.h"

namespace vellmora {

FormTimer::FormTimer(const QString& objectName, int periodMs, TimerBeats& beats, QObject* parent)
    : QObject(parent), beats_(beats) {
  setObjectName(objectName);
  setPeriod(periodMs);
}

FormTimer::~FormTimer() {
  setPeriod(0);
}

void FormTimer::setPeriod(int periodMs) {
  const int period = periodMs > 0 ? periodMs : 0;
  if (period == period_) {
    return;
  }
  if (period_ > 0) {
    beats_.Leave(*this, period_);
  }
  period_ = period;
  if (period_ > 0) {
    start_ = beats_.Join(*this, period_);
  }
}

}  // namespace vellmora
