#include "GameMemory.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <utility>

namespace vellmora::sim {

namespace {

std::string DescribeRegion(const MemoryRegion& region) {
  std::array<char, 64> range{};
  std::snprintf(range.data(), range.size(), " at 0x%08" PRIx32 "..0x%08" PRIx32, region.begin,
                region.end);
  return std::string(region.name) + range.data();
}

}  // namespace

GameMemory::GameMemory(std::vector<MemoryRegion> regions) : regions_(std::move(regions)) {}

GameMemory::~GameMemory() {
  for (const MemoryRegion& region : regions_) {
    munmap(At(region.begin), region.end - region.begin);
  }
}

std::unique_ptr<GameMemory> GameMemory::Map(std::span<const MemoryRegion> regions,
                                            std::string& error) {
  // Owns what is mapped so far, so a failure part way unmaps it again.
  std::unique_ptr<GameMemory> memory(new GameMemory({}));
  for (const MemoryRegion& region : regions) {
    const std::size_t length = region.end - region.begin;
    void* wanted = At(region.begin);
    void* mapped = mmap(wanted, length, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    if (mapped == MAP_FAILED) {
      const int mmap_errno = errno;
      error = "cannot map the " + DescribeRegion(region) + ": " + std::strerror(mmap_errno);
      return nullptr;
    }
    if (mapped != wanted) {
      // A kernel without MAP_FIXED_NOREPLACE takes the address as a hint only.
      munmap(mapped, length);
      error = "cannot map the " + DescribeRegion(region) + ": the address is taken";
      return nullptr;
    }
    memory->regions_.push_back(region);
  }
  return memory;
}

std::unique_ptr<GameMemory> GameMemory::MapGameLayout(std::string& error) {
  std::vector<MemoryRegion> regions(kGameRegions.begin(), kGameRegions.end());
  regions.push_back(kHeapRegion);
  return Map(regions, error);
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

std::string GameMemory::ReadText(GameAddress address, std::size_t max_size) const {
  const MemoryRegion* region = RegionOf(address);
  if (region == nullptr) {
    return {};
  }
  const std::size_t limit = std::min<std::size_t>(max_size, region->end - address);
  const char* text = reinterpret_cast<const char*>(At(address));
  return std::string(text, strnlen(text, limit));
}

void GameMemory::WriteText(GameAddress address, std::string_view text) {
  const MemoryRegion* region = RegionOf(address);
  if (region == nullptr) {
    return;
  }
  const std::size_t length = std::min<std::size_t>(text.size(), region->end - address - 1);
  std::memcpy(At(address), text.data(), length);
  *At(address + length) = std::byte{0};
}

}  // namespace vellmora::sim
