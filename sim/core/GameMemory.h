// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "GameLayout.h"

namespace vellmora::sim {

// The game's memory: the game's regions at their fixed addresses and the heap, all made
// readable and writable by the host before the core uses them (how the host gets them, and
// in how many pieces, is its own business). All game state lives here and nowhere else, so
// whatever another process writes into it is what the stand-in sees from then on.
class GameMemory {
 public:
  // `regions` are the game's regions, each backed without a hole; `heap` is the memory the
  // host set aside for the objects the game reaches by pointer. Both stay the host's.
  GameMemory(std::span<const MemoryRegion> regions, const MemoryRegion& heap);

  GameMemory(const GameMemory&) = delete;
  GameMemory& operator=(const GameMemory&) = delete;

  const std::vector<MemoryRegion>& regions() const { return regions_; }
  const MemoryRegion& heap() const { return heap_; }

  // True when [address, address + size) lies inside one region.
  bool Contains(GameAddress address, std::size_t size) const;

  // From now on the game's code is read-only (the host has made its pages so, after the save
  // was laid out): writes into it do nothing, as the game's own never reach it.
  void SealCode() { code_sealed_ = true; }

  // Reads and writes work at any alignment, as the game's packed records need. Outside the
  // regions (a pointer that someone overwrote, say) a read gives zero and a write does
  // nothing: the stand-in keeps running where the game would crash.
  template <typename T>
  requires std::is_trivially_copyable_v<T> T Read(GameAddress address)
  const {
    T value{};
    if (Contains(address, sizeof(T))) {
      std::memcpy(&value, At(address), sizeof(T));
    }
    return value;
  }

  template <typename T>
  requires std::is_trivially_copyable_v<T>
  void Write(GameAddress address, const T& value) {
    if (Writable(address, sizeof(T))) {
      std::memcpy(At(address), &value, sizeof(T));
    }
  }

  // A NUL-terminated game text of at most `max_size` bytes (the text stops at the region end).
  std::string ReadText(GameAddress address, std::size_t max_size) const;
  // Writes the text and its NUL, cut so that the NUL stays inside the region.
  void WriteText(GameAddress address, std::string_view text);

  // The byte at a game address in this process.
  static std::byte* At(GameAddress address) {
    return reinterpret_cast<std::byte*>(static_cast<std::uintptr_t>(address));
  }

 private:
  // The region holding `address`, or null.
  const MemoryRegion* RegionOf(GameAddress address) const;
  // Inside one region and not in the sealed code.
  bool Writable(GameAddress address, std::size_t size) const;

  std::vector<MemoryRegion> regions_;
  MemoryRegion heap_;
  bool code_sealed_ = false;
};

}  // namespace vellmora::sim
