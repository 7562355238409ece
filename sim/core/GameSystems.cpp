// SPDX-License-Identifier: GPL-3.0-or-later
#include "GameSystem.h"
#include "battle/BattleSystem.h"
#include "gamedb/GameTablesSystem.h"
#include "inventory/InventorySystem.h"
#include "map/MapSystem.h"
#include "misc/MiscSystem.h"
#include "party/PartySystem.h"

namespace vellmora::sim {

std::vector<std::unique_ptr<GameSystem>> CreateGameSystems() {
  std::vector<std::unique_ptr<GameSystem>> systems;
  // Each part of the game adds itself here.
  systems.push_back(std::make_unique<BattleSystem>());
  systems.push_back(std::make_unique<PartySystem>());
  systems.push_back(std::make_unique<MapSystem>());
  systems.push_back(std::make_unique<InventorySystem>());
  systems.push_back(std::make_unique<GameTablesSystem>());
  systems.push_back(std::make_unique<MiscSystem>());  // after the battle data it reaches into
  return systems;
}

std::vector<SimSwitch> SwitchesOf(const std::vector<std::unique_ptr<GameSystem>>& systems) {
  std::vector<SimSwitch> switches;
  for (const auto& system : systems) {
    for (SimSwitch& option : system->Switches()) {
      switches.push_back(std::move(option));
    }
  }
  return switches;
}

}  // namespace vellmora::sim
