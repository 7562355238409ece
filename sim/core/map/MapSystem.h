// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "../GameSystem.h"

namespace vellmora::sim {

// The map the party stands on: a maze with items lying about, chests, exits, mechanisms,
// save points and other map objects outdoors, a house with its own objects indoors, and the
// maze's monsters. The leader's actor is the party's (laid out by the party system); this
// system puts the map layer word, the map mode and the manual-save flag beside it.
//
// It reacts as the game does where a player would look: Space opens the chest or picks up
// the item the leader stands on, and what is taken or opened stays so. Like the game, which
// reads its keys once a frame and acts a few frames later, it acts on Space a moment after
// the key, where the leader stands then; a triggered save
// point opens the save dialogue; in a maze, cleared monsters come back one by one. The M
// key switches between the maze and a town (no monsters).
class MapSystem final : public GameSystem {
 public:
  void LayOut(SaveContext& save) override;
  void Advance(double seconds, bool inBattle) override;
  std::vector<std::string> StatusLines() const override;
  bool HandleKey(GameKey key) override;
  std::vector<std::string> KeyHelp() const override;

  // Seconds until the next cleared monster of a maze comes back.
  static constexpr double kRespawnSeconds = 5.0;
  // Seconds from Space to the chest opening or the item taken.
  static constexpr double kActionDelaySeconds = 0.1;

 private:
  void LayOutOutdoor();
  void LayOutIndoor();
  void LayOutMonsters();
  GameAddress LeaderPosition() const;
  // The outdoor object under the leader's feet, or 0.
  GameAddress ObjectUnderLeader() const;
  bool SaveDialogueOpen() const;
  // Opens the chest or takes the item under the leader's feet.
  void ActOnObjectUnderLeader();

  GameMemory* memory_ = nullptr;
  double respawnDue_ = kRespawnSeconds;
  double actionDue_ = -1;  // seconds until a pending Space acts; negative: none pending
};

}  // namespace vellmora::sim
