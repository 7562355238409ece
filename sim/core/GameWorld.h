// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "GameHeap.h"
#include "GameKey.h"
#include "GameLayout.h"
#include "GameMemory.h"
#include "GameSystem.h"
#include "GameText.h"

namespace vellmora::sim {

struct WorldSettings {
  std::string version_text{kGameVersionText};
  bool start_in_battle = false;
  std::uint64_t seed = 0;
  std::set<std::string> switches;  // switches of the game systems that were given
};

// The living game: lays out a loaded save in game memory and moves it on as time passes. Every
// value is read from game memory when it is needed, never from a copy kept here, so a value the
// modifier writes takes effect as it would in the game.
class GameWorld {
 public:
  // The objects the game reaches by pointer go to the memory's heap; `decoder` shows game
  // texts in the window's lines and must outlive the world.
  GameWorld(GameMemory& memory, const WorldSettings& settings, const GameTextDecoder& decoder,
            std::vector<std::unique_ptr<GameSystem>> systems = CreateGameSystems());

  // Lets `seconds` of real time pass in the game.
  void Advance(double seconds);

  bool InBattle() const;
  // Enters battle from the field, or leaves it back to the field.
  void ToggleBattle();

  double PlayTime() const;
  std::string VersionText() const;
  std::uint32_t GameMode() const;
  GameAddress BattleObject() const;
  // Where the leader's slot is: the field at +0x17c of the object [LeaderSlotBase] points to.
  GameAddress LeaderSlot() const;

  // The systems' live values and key help, for the window.
  std::vector<std::string> StatusLines() const;
  std::vector<std::string> KeyHelp() const;
  // A key pressed in the window: B switches battle, the others go to the systems. True when
  // the key did something.
  bool HandleKey(GameKey key);

  std::uint64_t seed() const { return seed_; }
  // All randomness of the game comes from here, so a fixed seed repeats a run.
  std::mt19937_64& random() { return random_; }

 private:
  void LayOutSave(const WorldSettings& settings);

  GameMemory& memory_;
  GameHeap heap_;
  std::uint64_t seed_;
  std::mt19937_64 random_;
  std::vector<std::unique_ptr<GameSystem>> systems_;
};

}  // namespace vellmora::sim
