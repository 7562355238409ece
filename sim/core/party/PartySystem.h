// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "../GameSystem.h"

namespace vellmora::sim {

// The five members of the party and everything the game keeps about the party as a whole:
// member records with skills and equipment, money, the level tables, the roster and the
// leader with the members' scene actors, affinities, spirit-bead counters and titles. With
// --drain (or the D key) travelling members lose 精, 气 and 神 while outside battle, as if
// walking through poison fog, so that the modifier's top-up locks can be seen at work.
class PartySystem final : public GameSystem {
 public:
  std::vector<SimSwitch> Switches() const override;
  void LayOut(SaveContext& save) override;
  void Advance(double seconds, bool inBattle) override;
  std::vector<std::string> StatusLines() const override;
  bool HandleKey(GameKey key) override;
  std::vector<std::string> KeyHelp() const override;

  // Where the game's level-experience table lies (through the battle object), for tests.
  GameAddress ExpTable() const;

 private:
  void LayOutMembers();
  void LayOutSkills(int member);
  void LayOutEquipment(int member);
  void LayOutLevelTables(SaveContext& save);
  void LayOutRosterAndActors();
  void LayOutPartyValues();
  void Drain(double seconds);

  GameMemory* memory_ = nullptr;
  bool draining_ = false;
  // Fractions of a point lost so far, per member and vital, until a whole point is due.
  double drainDebt_[5][3] = {};
};

}  // namespace vellmora::sim
