// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "app/AppContext.h"

// The game objects the miscellaneous groups reach through the game's pointers. Each chain is
// followed afresh for every read and write: the game moves these objects between scenes. A
// broken chain gives an address the game does not map (see TargetMemory::ReadPointer).
namespace vellmora::misc {

uint32_t InterfaceObject(const AppContext& context);
// The five-spirit wheel and its entry objects 0-5, hanging off the interface object.
uint32_t SpiritWheel(const AppContext& context);
uint32_t WheelEntry(const AppContext& context, int k);
// The battle object's block: the transformation counters and the encounter word.
uint32_t BattleBlock(const AppContext& context);
uint32_t Minimap(const AppContext& context);

}  // namespace vellmora::misc
