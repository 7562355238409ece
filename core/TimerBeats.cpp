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
    if (beat->timer.isActive()) {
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
    Beat& ticking = *made;
    connect(&made->timer, &QTimer::timeout, this, [this, &ticking] { Tick(ticking); });
    beats_.push_back(std::move(made));
    beat = std::prev(beats_.end());
  }
  Beat& joined = **beat;
  joined.members.push_back({&timer, ++starts_});
  if (!joined.timer.isActive()) {
    joined.timer.start(periodMs);
  }
  return starts_;
}

void TimerBeats::Leave(FormTimer& timer, int periodMs) {
  for (const auto& beat : beats_) {
    if (beat->period != periodMs) {
      continue;
    }
    std::erase_if(beat->members, [&timer](const Member& m) { return m.timer == &timer; });
    if (beat->members.empty()) {
      beat->timer.stop();
    }
  }
}

void TimerBeats::Tick(Beat& beat) {
  // A tick may start, stop or restart timers (its own among them): a timer ticks on this
  // beat only if it is still on it with the start it had when the beat began, and one
  // started during the beat waits for the next.
  const std::vector<Member> ticking = beat.members;
  emit beatStarting(beat.period);
  for (const Member& member : ticking) {
    FormTimer* timer = member.timer;
    if (timer && timer->period() == beat.period && timer->start_ == member.start) {
      emit timer->ticked();
    }
  }
  emit beatEnded(beat.period);
}

}  // namespace vellmora
