// SPDX-License-Identifier: GPL-3.0-or-later
#include "inventory/GameArrays.h"

#include <vector>

#include "core/TargetMemory.h"

namespace vellmora {

// Reads and edits arrays held in another process, one 32-bit word at a time through TargetMemory.
// The length is derived from the pointer pair, so entries are added or dropped by changing the end
// pointer. AppendEntry looks for the id, moves the array if it lies elsewhere, checks the capacity
// and then calls PutEntry. BulkAppender ends in the same PutEntry but reads the count and ids
// once, in its constructor, so its cached values hold only while nothing else changes the array.
uint32_t GameArray::Begin() const {
  return memory_.ReadPointer(pid_, layout_.pointerPair);
}

uint32_t GameArray::End() const {
  return memory_.ReadPointer(pid_, layout_.pointerPair + 4);
}

int GameArray::Count() const {
  const uint32_t begin = Begin();
  const uint32_t end = End();
  // Covers a pair of equal or zero pointers and a reversed one, whose unsigned difference would
  // wrap to a huge size.
  if (end <= begin) {
    return 0;
  }
  // With 3 words per entry the entry size is 12 bytes, so pointers 36 bytes apart give 3 entries.
  const uint32_t count = (end - begin) / EntrySize();
  return count > static_cast<uint32_t>(kMaxEntries) ? 0 : static_cast<int>(count);
}

int32_t GameArray::ReadWord(int entry, int word) const {
  return memory_.ReadInt32(pid_, EntryAddr(Begin(), entry) + 4 * word);
}

void GameArray::WriteWord(int entry, int word, int64_t value) const {
  memory_.WriteInt32(pid_, EntryAddr(Begin(), entry) + 4 * word, value);
}

bool GameArray::MoveToRelocationArea() const {
  const uint32_t begin = Begin();
  const int count = Count();
  if (count > layout_.capacity) {
    return false;
  }
  if (begin != layout_.moveArea) {
    // Every word is read before the first is written, so the copy stays correct even if the old
    // place overlaps the area.
    std::vector<int32_t> words(static_cast<size_t>(count) * layout_.wordsPerEntry);
    for (size_t i = 0; i < words.size(); ++i) {
      words[i] = memory_.ReadInt32(pid_, begin + 4 * static_cast<uint32_t>(i));
    }
    for (size_t i = 0; i < words.size(); ++i) {
      memory_.WriteInt32(pid_, layout_.moveArea + 4 * static_cast<uint32_t>(i), words[i]);
    }
  }
  memory_.WriteInt32(pid_, layout_.pointerPair, layout_.moveArea);
  memory_.WriteInt32(pid_, layout_.pointerPair + 4, EntryAddr(layout_.moveArea, count));
  return true;
}

void GameArray::Clear() const {
  memory_.WriteInt32(pid_, layout_.pointerPair + 4, memory_.ReadInt32(pid_, layout_.pointerPair));
}

int GameArray::Find(int32_t id) const {
  const uint32_t begin = Begin();
  const int count = Count();
  for (int entry = 0; entry < count; ++entry) {
    if (memory_.ReadInt32(pid_, EntryAddr(begin, entry)) == id) {
      return entry;
    }
  }
  return -1;
}

GameArray::Append GameArray::AppendEntry(std::span<const int32_t> words, int* entry) const {
  uint32_t begin = Begin();
  int count = Count();
  if (count > 0) {
    const int held = Find(words[0]);
    if (held >= 0) {
      if (entry) {
        *entry = held;
      }
      return Append::AlreadyHeld;
    }
    if (begin != layout_.moveArea) {
      if (!MoveToRelocationArea()) {
        return Append::Full;
      }
      begin = layout_.moveArea;
    }
  } else {
    // Count() also gives 0 for an implausible pointer pair, so the begin read above is not used
    // here.
    begin = layout_.moveArea;
    count = 0;
  }
  if (count >= layout_.capacity) {
    return Append::Full;
  }
  PutEntry(begin, count, words);
  if (entry) {
    *entry = count;
  }
  return Append::Added;
}

void GameArray::PutEntry(uint32_t begin, int index, std::span<const int32_t> words) const {
  const uint32_t at = EntryAddr(begin, index);
  for (size_t i = 0; i < words.size(); ++i) {
    memory_.WriteInt32(pid_, at + 4 * static_cast<uint32_t>(i), words[i]);
  }
  // The words are written before the pointers, so the end does not move past the new entry until
  // it is filled.
  memory_.WriteInt32(pid_, layout_.pointerPair, begin);
  memory_.WriteInt32(pid_, layout_.pointerPair + 4, EntryAddr(begin, index + 1));
}

BulkAppender::BulkAppender(GameArray array) : array_(array) {
  count_ = array_.Count();
  const uint32_t begin = array_.Begin();
  inArea_ = count_ == 0 || begin == array_.layout().moveArea;
  // A later insert replaces an earlier one, so ids 7, 9, 7 leave 7 mapped to entry 0, as Find
  // would return.
  for (int entry = count_ - 1; entry >= 0; --entry) {  // the first entry of an id wins
    entryOfId_.insert(array_.ReadWord(entry, 0), entry);
  }
}

GameArray::Append BulkAppender::AppendEntry(std::span<const int32_t> words, int* entry) {
  if (auto held = entryOfId_.constFind(words[0]); held != entryOfId_.constEnd()) {
    if (entry) {
      *entry = held.value();
    }
    return GameArray::Append::AlreadyHeld;
  }
  if (count_ >= array_.layout().capacity) {
    return GameArray::Append::Full;
  }
  if (!inArea_ && !array_.MoveToRelocationArea()) {
    return GameArray::Append::Full;
  }
  inArea_ = true;
  array_.PutEntry(array_.layout().moveArea, count_, words);
  if (entry) {
    *entry = count_;
  }
  entryOfId_.insert(words[0], count_);
  ++count_;
  return GameArray::Append::Added;
}

GameArray InventoryArray(const TargetMemory& memory, int32_t pid, uint32_t inventoryAddr,
                         uint32_t moveAddr) {
  return GameArray(memory, pid, {inventoryAddr, moveAddr, 3, kInventoryCapacity});
}

GameArray CompendiumArray(const TargetMemory& memory, int32_t pid, uint32_t compendiumAddr,
                          uint32_t moveAddr) {
  return GameArray(memory, pid, {compendiumAddr, moveAddr, 1, kCompendiumCapacity});
}

}  // namespace vellmora
