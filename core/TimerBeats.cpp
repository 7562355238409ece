// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/TimerBeats.h"

#include <algorithm>

#include "core/FormTimer.h"

namespace vellmora {

TimerBeats::TimerBeats(QObject* parent) : QObject(parent) {}

TimerBeats::~TimerBeats() = default;

std::vector<int> TimerBeats::RunningPeriods() const {
  std::vector<int> periods;
  for (const auto& beat : beats_) {
    if (Running(*beat)) {
      periods.push_back(beat->period);
    }
  }
  return periods;
}

uint64_t TimerBeats::Join(FormTimer& timer, int periodMs) {
  auto beat = std::find_if(beats_.begin(), beats_.end(),
                           [periodMs](const auto& b) { return b->period == periodMs; });
  if (beat == beats_.end()) {
    auto made = std::make_unique<Beat>();
    made->period = periodMs;
    Beat& keeping = *made;
    connect(&made->timer, &QTimer::timeout, this, [this, &keeping] { Wake(keeping); });
    beats_.push_back(std::move(made));
    beat = std::prev(beats_.end());
  }
  Beat& joined = **beat;
  joined.members.push_back({&timer, ++starts_});
  if (!Running(joined)) {
    Start(joined);
  }
  return starts_;
}

void TimerBeats::Leave(FormTimer& timer, int periodMs) {
  for (const auto& beat : beats_) {
    if (beat->period != periodMs) {
      continue;
    }
    std::erase_if(beat->members, [&timer](const Member& m) { return m.timer == &timer; });
    if (beat->members.empty() && Running(*beat)) {
      Stop(*beat);
    }
  }
}

int TimerBeats::UntilTick(const Beat& beat) const {
  return std::max(0, beat.timer.remainingTime());
}

void TimerBeats::KeepTime(Beat& beat, int firstMs) {
  beat.carrier = nullptr;
  // A first interval shorter than the period is set back to the period at the first tick.
  beat.timer.start(firstMs);
}

void TimerBeats::Start(Beat& beat) {
  // Tick on the running beat with the longest period that divides this one's: its m-th tick
  // from now comes within one period of ours.
  Beat* carrier = nullptr;
  for (const auto& other : beats_) {
    if (other.get() != &beat && other->timer.isActive() && beat.period % other->period == 0 &&
        (!carrier || other->period > carrier->period)) {
      carrier = other.get();
    }
  }
  if (carrier) {
    beat.carrier = carrier;
    beat.carrierTicksLeft = beat.period / carrier->period;
    return;
  }

  // Else keep time, in step with a running beat whose period is a multiple of this one's:
  // that beat, the others in step with it and the beats on them then tick on this one.
  struct Longer {
    Beat* beat;
    int until;
  };
  std::vector<Longer> longer;
  for (const auto& other : beats_) {
    if (other.get() != &beat && other->timer.isActive() && other->period % beat.period == 0) {
      longer.push_back({other.get(), UntilTick(*other)});
    }
  }
  if (longer.empty()) {
    KeepTime(beat, beat.period);
    return;
  }
  const int until = longer.front().until;
  const int first = until % beat.period == 0 && until > 0 ? beat.period : until % beat.period;
  KeepTime(beat, first);
  for (const Longer& other : longer) {
    // Timers' remaining times are whole milliseconds, read one after the other.
    constexpr int kSameMomentMs = 2;
    const int off = (other.until - first) % beat.period;
    if (other.until + kSameMomentMs < first ||
        (off > kSameMomentMs && off < beat.period - kSameMomentMs)) {
      continue;
    }
    const int ticksUntil = (other.until - first + kSameMomentMs) / beat.period + 1;
    Beat& inStep = *other.beat;
    for (const auto& rider : beats_) {
      if (rider->carrier == &inStep) {
        rider->carrier = &beat;
        rider->carrierTicksLeft =
            ticksUntil + (rider->carrierTicksLeft - 1) * (inStep.period / beat.period);
      }
    }
    inStep.timer.stop();
    inStep.carrier = &beat;
    inStep.carrierTicksLeft = ticksUntil;
  }
}

void TimerBeats::Stop(Beat& beat) {
  if (beat.carrier) {
    beat.carrier = nullptr;
    return;
  }
  const int until = UntilTick(beat);
  beat.timer.stop();
  // The beats on it go on in step as they were: the shortest keeps time, and the others
  // tick on it where they can.
  std::vector<Beat*> riders;
  for (const auto& rider : beats_) {
    if (rider->carrier == &beat) {
      riders.push_back(rider.get());
    }
  }
  std::stable_sort(riders.begin(), riders.end(),
                   [](const Beat* a, const Beat* b) { return a->period < b->period; });
  Beat* heir = nullptr;
  int heirUntil = 0;
  for (Beat* rider : riders) {
    const int riderUntil = until + (rider->carrierTicksLeft - 1) * beat.period;
    if (heir && rider->period % heir->period == 0 && riderUntil >= heirUntil &&
        (riderUntil - heirUntil) % heir->period == 0) {
      rider->carrier = heir;
      rider->carrierTicksLeft = (riderUntil - heirUntil) / heir->period + 1;
      continue;
    }
    KeepTime(*rider, riderUntil);
    if (!heir) {
      heir = rider;
      heirUntil = riderUntil;
    }
  }
}

void TimerBeats::Wake(Beat& carrier) {
  if (carrier.timer.interval() != carrier.period) {
    carrier.timer.start(carrier.period);
  }
  std::vector<Beat*> due;
  if (!carrier.members.empty()) {
    due.push_back(&carrier);
  }
  for (const auto& rider : beats_) {
    if (rider->carrier == &carrier && --rider->carrierTicksLeft <= 0) {
      rider->carrierTicksLeft = rider->period / carrier.period;
      due.push_back(rider.get());
    }
  }
  if (due.empty()) {
    return;
  }
  std::stable_sort(due.begin(), due.end(),
                   [](const Beat* a, const Beat* b) { return a->period < b->period; });

  // A tick may start, stop or restart timers (its own among them): a timer ticks on this
  // wake-up only if it is still on its beat with the start it had when the wake-up began,
  // and one started during it waits for its beat's next tick.
  struct Ticking {
    int period;
    std::vector<Member> members;
  };
  std::vector<Ticking> ticking;
  std::vector<int> periods;
  for (const Beat* beat : due) {
    ticking.push_back({beat->period, beat->members});
    periods.push_back(beat->period);
  }
  emit wakeStarting(periods);
  for (const Ticking& beat : ticking) {
    emit beatStarting(beat.period);
  }
  for (const Ticking& beat : ticking) {
    for (const Member& member : beat.members) {
      FormTimer* timer = member.timer;
      if (timer && timer->period() == beat.period && timer->start_ == member.start) {
        emit timer->ticked();
      }
    }
  }
  for (auto beat = ticking.rbegin(); beat != ticking.rend(); ++beat) {
    emit beatEnded(beat->period);
  }
  emit wakeEnded();
}

}  // namespace vellmora
