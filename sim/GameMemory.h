// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "GameLayout.h"

namespace vellmora::sim {

// The game's memory: anonymous private mappings at the game's own fixed addresses. All game
// state lives here and nowhere else, so whatever another process writes into it is what the
// stand-in sees from then on.
class GameMemory {
 public:
  // Maps every region at its fixed address. Returns null and describes the failure in `error`
  // when an address is already taken (or cannot be mapped at all); nothing stays mapped then.
  static std::unique_ptr<GameMemory> Map(std::span<const MemoryRegion> regions, std::string& error);
  // The game's regions and the stand-in's heap.
  static std::unique_ptr<GameMemory> MapGameLayout(std::string& error);

  GameMemory(const GameMemory&) = delete;
  GameMemory& operator=(const GameMemory&) = delete;
  ~GameMemory();

  const std::vector<MemoryRegion>& regions() const { return regions_; }

  // True when [address, address + size) lies inside one mapped region.
  bool Contains(GameAddress address, std::size_t size) const;

  // Reads and writes work at any alignment, as the game's packed records need. Outside the
  // mapped regions (a pointer that someone overwrote, say) a read gives zero and a write does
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
    if (Contains(address, sizeof(T))) {
      std::memcpy(At(address), &value, sizeof(T));
    }
  }

  // A NUL-terminated game text of at most `max_size` bytes (the text stops at the region end).
  std::string ReadText(GameAddress address, std::size_t max_size) const;
  // Writes the text and its NUL, cut so that the NUL stays inside the region.
  void WriteText(GameAddress address, std::string_view text);

 private:
  explicit GameMemory(std::vector<MemoryRegion> regions);
  static std::byte* At(GameAddress address) {
    return reinterpret_cast<std::byte*>(static_cast<std::uintptr_t>(address));
  }
  // The mapped region holding `address`, or null.
  const MemoryRegion* RegionOf(GameAddress address) const;

  std::vector<MemoryRegion> regions_;
};

}  // namespace vellmora::sim
