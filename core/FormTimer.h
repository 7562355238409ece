// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <cstdint>

#include "core/TimerBeats.h"

namespace vellmora {

// A window timer whose period is its state: 0 means stopped. Locks and refresh
// pages read the period to know whether they run. A running timer ticks on the beat of its
// period (TimerBeats), after the timers of that period started before it.
class FormTimer final : public QObject {
  Q_OBJECT

 public:
  FormTimer(const QString& objectName, int periodMs, TimerBeats& beats, QObject* parent);
  ~FormTimer() override;

  int period() const { return period_; }
  // 0 stops the timer; any other value starts it with that period. A running timer given the
  // period it has goes on as it was; given another, it starts again on that period's beat.
  void setPeriod(int periodMs);
  bool isRunning() const { return period_ > 0; }

 signals:
  void ticked();

 private:
  friend class TimerBeats;
  TimerBeats& beats_;
  int period_ = 0;
  uint64_t start_ = 0;  // which start of the timer its beat knows
};

}  // namespace vellmora
