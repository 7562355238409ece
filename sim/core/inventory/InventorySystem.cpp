// SPDX-License-Identifier: GPL-3.0-or-later
#include "InventorySystem.h"

#include <array>
#include <cstdint>
#include <sstream>

#include "../GameLayout.h"
#include "InventoryLayout.h"

namespace vellmora::sim {

namespace {

using namespace inventory;

// Items of the save: (row of the item catalogue, item id, count). Herbs and remedies in
// quantity, some gear, a few keepsakes.
struct HeldItem {
  // Position of the item's record in the parameter table. It is kept apart from the id because ids
  // do not follow the rows: row 74 + 1 holds id 2016, while row 0 holds 1001.
  std::uint32_t row;
  std::int32_t id;
  std::int32_t count;
};
// The list must not outgrow kItemRoom, since LayOutInventory copies it without a bounds check; 27
// of the 64 entries are used.
constexpr std::array<HeldItem, 27> kHeldItems{{
    {0, 1001, 12},   {1, 1002, 8},    {2, 1003, 5},    {3, 1004, 2},    {5, 1006, 1},
    {8, 1009, 6},    {12, 1013, 3},   {20, 1021, 1},   {25, 1026, 2},   {33, 1034, 4},
    {50, 1051, 9},   {75, 2016, 30},  {100, 3016, 1},  {126, 12012, 7}, {175, 5019, 2},
    {200, 4004, 1},  {229, 7003, 1},  {274, 8003, 1},  {310, 9004, 2},  {337, 10001, 1},
    {400, 11212, 1}, {401, 11301, 1}, {425, 11501, 1}, {475, 6015, 1},  {498, 6038, 1},
    {499, 6039, 1},  {500, 6040, 1},
}};

// Monsters already recorded in the compendium (ids of the compendium catalogue).
constexpr std::array<std::int32_t, 14> kRecordedMonsters{101, 102, 103, 104, 105,  106, 1001,
                                                         107, 108, 110, 114, 1003, 118, 120};

// Where the story stands: the main story's step id and the side stories' stages.
constexpr std::int32_t kMainStoryStep = 40800;
// Element 0 belongs to slot 1 of the story block, because slot 0 is the main story's.
constexpr std::array<std::int32_t, kSideStories> kSideStages{1, 0, 2, 3, 0, 1, 0, 2, 0, 0, 1, 0,
                                                             0, 0, 3, 0, 2, 0, 0, 0, 4, 0, 0, 0};

// Destinations: the first few open, two of them for repeated visits.
constexpr std::array<std::int32_t, kDestinations> kDestinationStates{2, 1, 1, 2, 1, 0, 0, 0,
                                                                     0, 0, 0, 0, 0, 0, 0};

}  // namespace

// The memory pointer has to be set first, as the four helpers and StatusLines all go through it.
void InventorySystem::LayOut(SaveContext& save) {
  memory_ = &save.memory;
  LayOutInventory(save.heap);
  LayOutCompendium(save.heap);
  LayOutStory(save.heap);
  LayOutWorldMap();
}

void InventorySystem::LayOutInventory(GameHeap& heap) {
  // Allocates the full 64 entries (768 bytes), so the array has spare room behind the 27 entries
  // filled here.
  const GameAddress items = heap.Allocate(kItemRoom * kItemEntrySize);
  GameAddress entry = items;
  for (const HeldItem& item : kHeldItems) {
    memory_->Write(entry + kItemId, item.id);
    memory_->Write(entry + kItemCount, item.count);
    // Points at the record by row, not by id: row 3 gives the table's start plus 3 * 0x320 =
    // 0x960.
    memory_->Write<std::uint32_t>(entry + kItemParamRecord,
                                  address::kItemParamTable + item.row * kItemParamRecordSize);
    entry += kItemEntrySize;
  }
  memory_->Write<std::uint32_t>(address::kInventory, items);
  // The end pointer is one past the last filled entry, here 27 * 12 = 324 bytes after the start.
  // No count is stored, so readers derive it from the pair.
  memory_->Write<std::uint32_t>(address::kInventory + 4, entry);
}

void InventorySystem::LayOutCompendium(GameHeap& heap) {
  const GameAddress monsters = heap.Allocate(kMonsterRoom * kMonsterEntrySize);
  GameAddress entry = monsters;
  for (std::int32_t id : kRecordedMonsters) {
    memory_->Write(entry, id);
    entry += kMonsterEntrySize;
  }
  memory_->Write<std::uint32_t>(address::kCompendiumPtr, monsters);
  // Ends after the 14 recorded ids, 56 bytes in, and not at the end of the 128 bytes allocated.
  memory_->Write<std::uint32_t>(address::kCompendiumPtr + 4, entry);
}

void InventorySystem::LayOutStory(GameHeap& heap) {
  const GameAddress block = heap.Allocate(kStoryBlockSize);
  memory_->Write<std::uint32_t>(address::kStoryFlags, block);
  memory_->Write(block + kFirstStorySlot, kMainStoryStep);
  for (int story = 0; story < kSideStories; ++story) {
    // The + 1 steps over the main story's slot. Story 0 lands at 0x04 + 0x18 = 0x1c and story 23
    // at 0x244, well inside the 0x400-byte block.
    memory_->Write(block + kFirstStorySlot + kStorySlotStride * (story + 1), kSideStages[story]);
  }
}

void InventorySystem::LayOutWorldMap() {
  for (int destination = 0; destination < kDestinations; ++destination) {
    memory_->Write(address::kWorldMap + 4 * destination, kDestinationStates[destination]);
  }
}

// Reads everything back from game memory instead of the tables above, so a value changed there
// after LayOut shows up in the lines.
std::vector<std::string> InventorySystem::StatusLines() const {
  const GameAddress itemsBegin = memory_->Read<std::uint32_t>(address::kInventory);
  const GameAddress itemsEnd = memory_->Read<std::uint32_t>(address::kInventory + 4);
  const GameAddress monstersBegin = memory_->Read<std::uint32_t>(address::kCompendiumPtr);
  const GameAddress monstersEnd = memory_->Read<std::uint32_t>(address::kCompendiumPtr + 4);
  // An empty or reversed pair counts as 0; without the test the unsigned subtraction would wrap to
  // a huge count. A partial entry at the end is dropped by the division.
  const auto entries = [](GameAddress begin, GameAddress end, std::uint32_t size) {
    return end > begin ? (end - begin) / size : 0;
  };
  // 64 bits wide, so that even 0x10000 counts of 32 bits cannot overflow the sum.
  std::int64_t itemTotal = 0;
  const std::uint32_t itemKinds = entries(itemsBegin, itemsEnd, kItemEntrySize);
  // The cap bounds the work when the pointer pair holds nonsense. It limits only the sum; the
  // number of kinds is still shown uncapped.
  for (std::uint32_t i = 0; i < itemKinds && i < 0x10000; ++i) {
    itemTotal += memory_->Read<std::int32_t>(itemsBegin + i * kItemEntrySize + kItemCount);
  }
  const GameAddress block = memory_->Read<std::uint32_t>(address::kStoryFlags);
  int open = 0;
  for (int destination = 0; destination < kDestinations; ++destination) {
    // Every state other than closed counts, so repeatable destinations are included: the initial
    // states give 5 of 15.
    open += memory_->Read<std::int32_t>(address::kWorldMap + 4 * destination) != kDestinationClosed
                ? 1
                : 0;
  }
  std::ostringstream items;
  items << "物品 " << itemKinds << " 种 共 " << itemTotal << " 件  降妖谱 "
        << entries(monstersBegin, monstersEnd, kMonsterEntrySize) << " 种";
  std::ostringstream story;
  story << "主线 " << memory_->Read<std::int32_t>(block + kFirstStorySlot) << "  苏棠之约 "
        << memory_->Read<std::int32_t>(block + kFirstStorySlot + kStorySlotStride) << "  芷萝之约 "
        << memory_->Read<std::int32_t>(block + kFirstStorySlot + 2 * kStorySlotStride)
        << "  大地图 " << open << "/" << kDestinations << " 处开启";
  return {items.str(), story.str()};
}

}  // namespace vellmora::sim
