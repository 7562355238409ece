// SPDX-License-Identifier: GPL-3.0-or-later
#include "GameClock.h"

#include "GameWorld.h"

namespace vellmora::sim {

namespace {

constexpr int kTickMilliseconds = 50;

}  // namespace

GameClock::GameClock(GameWorld& world, QObject* parent) : QObject(parent), world_(world) {
  timer_.setInterval(kTickMilliseconds);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &GameClock::Tick);
}

void GameClock::Start() {
  since_last_tick_.start();
  timer_.start();
}

void GameClock::Tick() {
  const qint64 nanoseconds = since_last_tick_.nsecsElapsed();
  since_last_tick_.start();
  world_.Advance(static_cast<double>(nanoseconds) / 1e9);
}

}  // namespace vellmora::sim
