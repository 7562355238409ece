// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FormTimer.h"

namespace vellmora {

FormTimer::FormTimer(const QString& objectName, int periodMs, QObject* parent) : QObject(parent) {
  setObjectName(objectName);
  connect(&timer_, &QTimer::timeout, this, &FormTimer::ticked);
  setPeriod(periodMs);
}

void FormTimer::setPeriod(int periodMs) {
  period_ = periodMs > 0 ? periodMs : 0;
  if (period_ == 0) {
    timer_.stop();
  } else if (!timer_.isActive() || timer_.interval() != period_) {
    timer_.start(period_);
  }
}

}  // namespace vellmora
