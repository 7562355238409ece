// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace vellmora::sim {

class GameWorld;

// Drives the game with real time: every tick it hands the world the time that really passed
// since the last tick, so play time keeps pace with the wall clock however late a tick comes.
class GameClock : public QObject {
 public:
  explicit GameClock(GameWorld& world, QObject* parent = nullptr);

  void Start();

 private:
  void Tick();

  GameWorld& world_;
  QTimer timer_;
  QElapsedTimer since_last_tick_;
};

}  // namespace vellmora::sim
