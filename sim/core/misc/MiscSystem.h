// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "../GameSystem.h"

namespace vellmora::sim {

// The interface and the smaller parts of the game: the five-spirit wheel with its entries and
// the transformation counters, volumes, party statuses and their elapsed time, weather,
// revive and illusion, free rotation and the main-menu icon, the dialogue interface with the
// text it shows, the minimap, the role constants (walking and running speed among them), the
// spirit-chasing mini-game and the encounter behaviour. In battle the wheel charges and the
// transformation counters rise; outside it the party statuses run out after a minute and the
// mini-game's clock runs down.
class MiscSystem final : public GameSystem {
 public:
  void LayOut(SaveContext& save) override;
  void Advance(double seconds, bool inBattle) override;
  std::vector<std::string> StatusLines() const override;

 private:
  GameAddress Interface() const;
  GameAddress Wheel() const;
  GameAddress BattleData() const;
  void LayOutInterface(SaveContext& save);
  void LayOutSwitches(SaveContext& save);
  void LayOutDialogue(SaveContext& save);

  GameMemory* memory_ = nullptr;
  double sinceCharge_ = 0.0;
  double sinceTick_ = 0.0;
};

}  // namespace vellmora::sim
