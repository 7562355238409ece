// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How Vellmora lays out the current map: the outdoor and indoor map object records, the
// monster presence records of maze maps and the words around them. Written from the game's
// records, independently of the modifier.

#include <cstdint>

#include "../GameLayout.h"

namespace vellmora::sim::map_layout {

inline constexpr std::uint32_t kObjectStride = 0x6f8;
inline constexpr int kObjectCount = 101;
inline constexpr int kIndoorWalkCount = 21;  // the indoor map's own objects

// Map object record.
inline constexpr std::uint32_t kState = 0x00;        // 16-bit: 0 untouched, 1 done
inline constexpr std::uint32_t kPresent = 0x5d;      // byte
inline constexpr std::uint32_t kShown = 0x5e;        // byte
inline constexpr std::uint32_t kX = 0x84;            // float
inline constexpr std::uint32_t kY = 0x88;            // float
inline constexpr std::uint32_t kZ = 0x8c;            // float
inline constexpr std::uint32_t kKind = 0xa4;         // byte
inline constexpr std::uint32_t kLayer = 0xa6;        // byte
inline constexpr std::uint32_t kElement = 0xa7;      // byte, a chest's element
inline constexpr std::uint32_t kSlots = 0xa8;        // float item ids; a mechanism's number
inline constexpr std::uint32_t kAmount = 0xac;       // float, a loose item's amount or money
inline constexpr std::uint32_t kChestMoney = 0xbc;   // float
inline constexpr std::uint32_t kDestination = 0xe4;  // 32-bit

namespace kind {
inline constexpr std::uint8_t kEntrance = 0;
inline constexpr std::uint8_t kLever = 2;
inline constexpr std::uint8_t kSign = 8;
inline constexpr std::uint8_t kDoor = 14;
inline constexpr std::uint8_t kGate = 20;
inline constexpr std::uint8_t kSwitchStone = 22;
inline constexpr std::uint8_t kLooseItem = 24;
inline constexpr std::uint8_t kStairs = 25;
inline constexpr std::uint8_t kBigChest = 26;
inline constexpr std::uint8_t kSealedDoor = 27;
inline constexpr std::uint8_t kCrowdPlate = 29;  // opens for a number of people
inline constexpr std::uint8_t kSmallChest = 41;
inline constexpr std::uint8_t kSavePoint = 42;
}  // namespace kind

// Scene actor fields of the leader.
inline constexpr std::uint32_t kActorPlacementX = 0x00;
inline constexpr std::uint32_t kActorPlacementZ = 0x08;
inline constexpr std::uint32_t kActorPosition = 0x9c;

// Monsters of a maze map.
inline constexpr std::uint32_t kMonsterStride = kActorStride;
inline constexpr int kMonsterRecords = 51;
inline constexpr std::uint32_t kMazeMode = 2;
inline constexpr std::uint32_t kTownMode = 1;

}  // namespace vellmora::sim::map_layout
