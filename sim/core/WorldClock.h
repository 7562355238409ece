// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>

#include "GameWorld.h"

namespace vellmora::sim {

// The game's clock, the same under both hosts: the host calls Tick() every kTickMilliseconds
// from its own timer (a Qt timer, a Win32 one), and each tick hands the world the time that
// really passed since the last one, so play time keeps pace with the wall clock however late
// a timer comes.
class WorldClock {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr unsigned kTickMilliseconds = 50;

  explicit WorldClock(GameWorld& world, Clock::time_point start = Clock::now())
      : world_(world), last_(start) {}

  void Tick() { TickAt(Clock::now()); }
  void TickAt(Clock::time_point now) {
    world_.Advance(std::chrono::duration<double>(now - last_).count());
    last_ = now;
  }

 private:
  GameWorld& world_;
  Clock::time_point last_;
};

}  // namespace vellmora::sim
