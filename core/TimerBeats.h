// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <vector>

namespace vellmora {

class FormTimer;

// The window's timers of one period tick together on one beat: one wake-up and one timer
// event a period for all of them, instead of one each (with every lock on, some fifty timers
// of 500 ms). On a beat the timers tick in the order they were started, each while it is
// running; a timer started while its period's beat runs ticks first on that beat's next tick,
// within one period; the first timer of a period starts the beat, one period before its first
// tick. Outlives every FormTimer that uses it.
class TimerBeats final : public QObject {
  Q_OBJECT

 public:
  explicit TimerBeats(QObject* parent = nullptr);
  ~TimerBeats() override;

  // The periods that have a beat running, in the order their beats started.
  std::vector<int> RunningPeriods() const;

 signals:
  // Around the ticks of one beat of `periodMs`.
  void beatStarting(int periodMs);
  void beatEnded(int periodMs);

 private:
  friend class FormTimer;
  // Puts `timer` last on the beat of `periodMs` (starting the beat when it is the first);
  // returns the number that names this start of the timer.
  uint64_t Join(FormTimer& timer, int periodMs);
  // Takes `timer` off its beat; a beat left without timers stops.
  void Leave(FormTimer& timer, int periodMs);

  struct Member {
    QPointer<FormTimer> timer;
    uint64_t start = 0;
  };
  struct Beat {
    int period = 0;
    QTimer timer;
    std::vector<Member> members;
  };
  void Tick(Beat& beat);

  std::vector<std::unique_ptr<Beat>> beats_;
  uint64_t starts_ = 0;
};

}  // namespace vellmora
