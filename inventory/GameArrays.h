// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <array>
#include <cstdint>
#include <span>

namespace vellmora {

class TargetMemory;

// One of the game's growable arrays: a begin/end pointer pair over entries of 32-bit
// words. The tool moves an array into a free area of the game's memory (its relocation
// area) and appends entries there; the area holds `capacity` entries and no append ever
// writes past it.
class GameArray {
 public:
  struct Layout {
    uint32_t pointerPair;  // begin at +0, end at +4 (one past the last entry)
    uint32_t moveArea;
    int wordsPerEntry;
    int capacity;  // entries the relocation area holds
  };

  enum class Append { Added, AlreadyHeld, Full };

  // An array longer than this is not an array the game keeps (an unreadable or
  // scrambled pointer pair); it is treated as empty rather than walked.
  static constexpr int kMaxEntries = 0x10000;

  GameArray(const TargetMemory& memory, int32_t pid, const Layout& layout)
      : memory_(memory), pid_(pid), layout_(layout) {}

  uint32_t Begin() const;
  uint32_t End() const;
  int Count() const;
  uint32_t EntryAddr(uint32_t begin, int entry) const {
    return begin + static_cast<uint32_t>(entry) * EntrySize();
  }
  int32_t ReadWord(int entry, int word) const;
  void WriteWord(int entry, int word, int64_t value) const;

  // Copies the entries into the relocation area and points the array at it; false (and
  // nothing written) when they do not fit.
  bool MoveToRelocationArea() const;
  // Empties the array by setting its end to its begin; the entries stay in memory.
  void Clear() const;

  // The first entry whose first word is `id`, or -1.
  int Find(int32_t id) const;

  // Appends `words` unless an entry already has the first word or the relocation area is
  // full; `entry` gets the entry that now holds the id (added or already there). An empty array
  // starts over at the start of the relocation area; an array the game has moved elsewhere since is
  // first moved back, so the append always lands inside the area.
  Append AppendEntry(std::span<const int32_t> words, int* entry = nullptr) const;

  // Writes entry `index` of an array that starts at `begin` and makes it the last one.
  void PutEntry(uint32_t begin, int index, std::span<const int32_t> words) const;

  const Layout& layout() const { return layout_; }

 private:
  uint32_t EntrySize() const { return 4u * static_cast<uint32_t>(layout_.wordsPerEntry); }

  const TargetMemory& memory_;
  int32_t pid_;
  Layout layout_;
};

// Appends many entries in one go: reads the ids once, then keeps track of what it added.
class BulkAppender {
 public:
  explicit BulkAppender(GameArray array);

  // As GameArray::AppendEntry.
  GameArray::Append AppendEntry(std::span<const int32_t> words, int* entry = nullptr);

 private:
  GameArray array_;
  QHash<int32_t, int> entryOfId_;
  int count_ = 0;
  bool inArea_ = false;
};

// The inventory (entries of id, count, parameter record) and the monster compendium
// (entries of one monster id) of the attached game.
GameArray InventoryArray(const TargetMemory& memory, int32_t pid, uint32_t inventoryAddr,
                         uint32_t moveAddr);
GameArray CompendiumArray(const TargetMemory& memory, int32_t pid, uint32_t compendiumAddr,
                          uint32_t moveAddr);

inline constexpr int kInventoryCapacity = 448;   // 0x1500 bytes, up to the compendium's area
inline constexpr int kCompendiumCapacity = 126;  // every monster of the compendium
inline constexpr int kInventoryIdWord = 0;
inline constexpr int kInventoryCountWord = 1;
inline constexpr int kInventoryParamWord = 2;

}  // namespace vellmora
