// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "../GameSystem.h"

namespace vellmora::sim {

// The game's four parameter tables: 501 item kinds, 160 skills, 131 enemy records (the five
// party members first) and the ten combined attacks, filled from the lists of the game's
// content. The game reads them whenever it needs an item's price or an enemy's level, so
// whatever the modifier writes there is what the stand-in shows.
class GameTablesSystem final : public GameSystem {
 public:
  void LayOut(SaveContext& save) override;
  void Advance(double /*seconds*/, bool /*inBattle*/) override {}
  std::vector<std::string> StatusLines() const override;

 private:
  void LayOutItems();
  void LayOutSkills();
  void LayOutEnemies();
  void LayOutComboAttacks();

  GameMemory* memory_ = nullptr;
  const GameTextDecoder* decoder_ = nullptr;
};

}  // namespace vellmora::sim
