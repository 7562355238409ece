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

// The window's timers of one period tick together on one beat: one timer event a period for
// all of them, instead of one each (with every lock on, some fifty timers of 500 ms). On a
// beat the timers tick in the order they were started, each while it is running; a timer
// started while its period's beat runs ticks first on that beat's next tick, within one
// period; the first timer of a period starts the beat, which ticks first within one period.
//
// A beat whose period is a multiple of another running beat's ticks in step with it, on the
// same wake-up of the window's thread: the 1000 ms beat of the attach tick and the refreshes
// on every second tick of the 500 ms locks' beat. One wake-up fewer a second, and what the
// two beats read is taken ahead together. A beat started after a longer one whose period is
// a multiple of its own lines up with that one instead. Outlives every FormTimer that uses it.
class TimerBeats final : public QObject {
  Q_OBJECT

 public:
  explicit TimerBeats(QObject* parent = nullptr);
  ~TimerBeats() override;

  // The periods that have a beat running, in the order their beats were first started.
  std::vector<int> RunningPeriods() const;

 signals:
  // Around the ticks of the beats of one wake-up: `periods` names them, the shortest first.
  // Every beat of the wake-up starts before the first tick and ends after the last.
  void wakeStarting(const std::vector<int>& periods);
  void wakeEnded();
  // Around the ticks of one beat of `periodMs`, inside its wake-up.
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
    QTimer timer;  // runs while the beat keeps time itself; its interval may first be shorter
    std::vector<Member> members;
    Beat* carrier = nullptr;   // the beat whose timer this one ticks on, while it does
    int carrierTicksLeft = 0;  // of the carrier's ticks until this beat's next
  };
  bool Running(const Beat& beat) const { return beat.timer.isActive() || beat.carrier; }
  void Start(Beat& beat);
  void Stop(Beat& beat);
  // Starts `beat`'s own timer with its next tick `firstMs` from now.
  void KeepTime(Beat& beat, int firstMs);
  // Milliseconds until the next tick of `beat`, which keeps time itself.
  int UntilTick(const Beat& beat) const;
  void Wake(Beat& carrier);

  std::vector<std::unique_ptr<Beat>> beats_;
  uint64_t starts_ = 0;
};

}  // namespace vellmora
