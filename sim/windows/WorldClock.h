// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>

#include "GameWorld.h"

namespace vellmora::sim {

// Drives the game with real time: each tick hands the world the time that really passed since
// the last one, so play time keeps pace with the wall clock however late a timer message comes.
class WorldClock {
 public:
  static constexpr unsigned kTickMilliseconds = 50;

  explicit WorldClock(GameWorld& world) : world_(world), last_(std::chrono::steady_clock::now()) {}

  void Tick() {
    const auto now = std::chrono::steady_clock::now();
    world_.Advance(std::chrono::duration<double>(now - last_).count());
    last_ = now;
  }

 private:
  GameWorld& world_;
  std::chrono::steady_clock::time_point last_;
};

}  // namespace vellmora::sim
