// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "../GameSystem.h"

namespace vellmora::sim {

// The party's inventory and monster compendium (begin/end pointer pairs over arrays in the
// heap, with the game's relocation areas left free), the story progress block with the
// main story's step and the side stories' stages, and the states of the world map's
// fifteen destinations. The window shows how many items and monsters the game holds and
// where the story stands.
class InventorySystem final : public GameSystem {
 public:
  void LayOut(SaveContext& save) override;
  void Advance(double /*seconds*/, bool /*inBattle*/) override {}
  std::vector<std::string> StatusLines() const override;

 private:
  void LayOutInventory(GameHeap& heap);
  void LayOutCompendium(GameHeap& heap);
  void LayOutStory(GameHeap& heap);
  void LayOutWorldMap();

  GameMemory* memory_ = nullptr;
};

}  // namespace vellmora::sim
