// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace vellmora {

class TargetMemory;
struct Session;

// The game objects several pages reach through the pointers in the address table. Each is
// followed afresh for every use: the game makes them anew between scenes. A broken chain
// gives an address the game does not map (see TargetMemory::ReadPointer).

// The interface object: the five-spirit wheel, the minimap, the mini-game values.
uint32_t InterfaceObject(const TargetMemory& memory, const Session& session);
// The mini-game values in the interface object: both lives, the combo count and the time.
inline constexpr uint32_t kMiniGameFirstLife = 0x5504;
inline constexpr uint32_t kMiniGameSecondLife = 0x54F8;
inline constexpr uint32_t kMiniGameCombo = 0x5514;
inline constexpr uint32_t kMiniGameTime = 0x54F4;
// The battle object's block ([battle object + 0x10]): the level data, the transformation
// counters and the encounter word.
uint32_t BattleBlock(const TargetMemory& memory, const Session& session);
// The experience each level needs, in the battle block.
uint32_t ExpTableAddr(const TargetMemory& memory, const Session& session);

}  // namespace vellmora
