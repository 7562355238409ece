// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How the game keeps its inventory, its monster compendium, the story progress and the
// world map's destinations. The addresses of the pointer pairs and blocks are in
// GameLayout.h; these are the records behind them.

#include <cstdint>

namespace vellmora::sim::inventory {

// Inventory entries: item id, count, address of the item's parameter record.
inline constexpr std::uint32_t kItemEntrySize = 12;
inline constexpr std::uint32_t kItemId = 0;
inline constexpr std::uint32_t kItemCount = 4;
inline constexpr std::uint32_t kItemParamRecord = 8;
inline constexpr std::uint32_t kItemParamRecordSize = 0x320;
// Room the game gives its own arrays (entries) in the heap.
inline constexpr std::uint32_t kItemRoom = 64;
inline constexpr std::uint32_t kMonsterRoom = 32;

// Compendium entries: one monster id.
inline constexpr std::uint32_t kMonsterEntrySize = 4;

// The story progress block: slot 0 is the main story's current step, slots 1 to 24 the
// side stories' stages; the slots are 0x18 bytes apart, the first 4 bytes into the block.
inline constexpr std::uint32_t kStoryBlockSize = 0x400;
inline constexpr std::uint32_t kFirstStorySlot = 0x04;
inline constexpr std::uint32_t kStorySlotStride = 0x18;
inline constexpr int kSideStories = 24;
inline constexpr std::int32_t kSideStoryEnded = -1;

// World-map destinations: one 32-bit state each.
inline constexpr int kDestinations = 15;
inline constexpr std::int32_t kDestinationClosed = 0;
inline constexpr std::int32_t kDestinationOpen = 1;
inline constexpr std::int32_t kDestinationRepeatable = 2;

}  // namespace vellmora::sim::inventory
