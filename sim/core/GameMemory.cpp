// SPDX-License-Identifier: GPL-3.0-or-later
#include "GameMemory.h"

#include <algorithm>

namespace vellmora::sim {

GameMemory::GameMemory(std::span<const MemoryRegion> regions, const MemoryRegion& heap)
    : regions_(regions.begin(), regions.end()), heap_(heap) {
  regions_.push_back(heap);
}

const MemoryRegion* GameMemory::RegionOf(GameAddress address) const {
  for (const MemoryRegion& region : regions_) {
    if (address >= region.begin && address < region.end) {
      return &region;
    }
  }
  return nullptr;
}

bool GameMemory::Contains(GameAddress address, std::size_t size) const {
  const MemoryRegion* region = RegionOf(address);
  return region != nullptr && size <= region->end - address;
}

bool GameMemory::Writable(GameAddress address, std::size_t size) const {
  const bool inCode = address < kGameCode.end && address + std::uint64_t{size} > kGameCode.begin;
  return Contains(address, size) && !(code_sealed_ && inCode);
}

std::string GameMemory::ReadText(GameAddress address, std::size_t max_size) const {
  const MemoryRegion* region = RegionOf(address);
  if (region == nullptr) {
    return {};
  }
  const std::size_t limit = std::min<std::size_t>(max_size, region->end - address);
  const char* text = reinterpret_cast<const char*>(At(address));
  return std::string(text, std::find(text, text + limit, '\0'));
}

void GameMemory::WriteText(GameAddress address, std::string_view text) {
  const MemoryRegion* region = RegionOf(address);
  if (region == nullptr || !Writable(address, 1)) {
    return;
  }
  const std::size_t length = std::min<std::size_t>(text.size(), region->end - address - 1);
  std::memcpy(At(address), text.data(), length);
  *At(address + length) = std::byte{0};
}

}  // namespace vellmora::sim
