// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "GameLayout.h"

namespace vellmora::sim {

// Hands out blocks of the heap region for the objects the game reaches through pointers
// (battle, map objects, actors). Blocks live as long as the stand-in; nothing is freed.
class GameHeap {
 public:
  explicit GameHeap(const MemoryRegion& region) : next_(region.begin), end_(region.end) {}

  // The game address of a zero-filled block of `size` bytes aligned to `alignment` (a power of
  // two), or 0 when the heap is full.
  GameAddress Allocate(std::uint32_t size, std::uint32_t alignment = 16) {
    const std::uint64_t begin =
        (std::uint64_t{next_} + alignment - 1) & ~std::uint64_t{alignment - 1};
    if (begin + size > end_) {
      return 0;
    }
    next_ = static_cast<GameAddress>(begin + size);
    return static_cast<GameAddress>(begin);
  }

 private:
  GameAddress next_;
  GameAddress end_;
};

}  // namespace vellmora::sim
