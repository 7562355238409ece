// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "GameHeap.h"
#include "GameKey.h"
#include "GameMemory.h"
#include "GameText.h"

namespace vellmora::sim {

// A command-line switch a game system offers, e.g. "drain" for --drain.
struct SimSwitch {
  std::string name;
  std::string description;
};

// What a system gets to build its part of the loaded save.
struct SaveContext {
  GameMemory& memory;
  GameHeap& heap;
  std::mt19937_64& random;
  const std::set<std::string>& switches;  // the switches given on the command line
  const GameTextDecoder& decoder;         // for game texts in the window's lines
};

// One part of the living game (the party, the battle, the inventory...). It keeps its
// state in game memory only, so whatever the modifier writes is what it uses next.
class GameSystem {
 public:
  virtual ~GameSystem() = default;

  virtual std::vector<SimSwitch> Switches() const { return {}; }
  // Lays the system's records out in game memory, once, at start.
  virtual void LayOut(SaveContext& save) = 0;
  // Moves the system on by `seconds` of real time.
  virtual void Advance(double seconds, bool inBattle) = 0;
  // Lines of live values the game's window shows (UTF-8).
  virtual std::vector<std::string> StatusLines() const { return {}; }
  // A key pressed in the game's window; true when the system used it.
  virtual bool HandleKey(GameKey /*key*/) { return false; }
  // Keys the system listens to, with what they do, for the window's key help.
  virtual std::vector<std::string> KeyHelp() const { return {}; }
};

// Every system of the game, in the order they are laid out and advanced.
std::vector<std::unique_ptr<GameSystem>> CreateGameSystems();
// The command-line switches the systems offer, in their order.
std::vector<SimSwitch> SwitchesOf(const std::vector<std::unique_ptr<GameSystem>>& systems);

}  // namespace vellmora::sim
