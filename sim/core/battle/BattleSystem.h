// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <random>
#include <string>
#include <vector>

#include "../GameSystem.h"

namespace vellmora::sim {

// The battle object of the game: eleven units (the five party members in slots 0 to 4, up to
// six enemies in slots 5 to 10) with their vitals, the party's battle values, the battle
// statuses with their turn counters, and an action gauge per unit. In battle the gauges
// rise, units act and hurt the other side, spells charge, and every battle turn counts the
// statuses down. All of it is read from and written to game memory as it goes.
class BattleSystem final : public GameSystem {
 public:
  void LayOut(SaveContext& save) override;
  void Advance(double seconds, bool inBattle) override;
  std::vector<std::string> StatusLines() const override;

 private:
  GameAddress UnitAddress(int slot) const;
  GameAddress ActionAddress(int slot) const;
  bool Present(int slot) const;
  bool Living(int slot) const;
  bool Held(int slot) const;
  void MoveGauges(int slot, double seconds);
  void Act(int slot);
  void Hurt(int slot, int amount);
  void Turn();
  int RandomBetween(int low, int high);

  GameMemory* memory_ = nullptr;
  std::mt19937_64* random_ = nullptr;
  double sinceTurn_ = 0.0;
};

}  // namespace vellmora::sim
