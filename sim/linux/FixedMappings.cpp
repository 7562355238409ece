// SPDX-License-Identifier: GPL-3.0-or-later
#include "FixedMappings.h"

#include <sys/mman.h>

#include <array>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "GameMemory.h"

namespace vellmora::sim {

namespace {

std::string DescribeRegion(const MemoryRegion& region) {
  std::array<char, 64> range{};
  std::snprintf(range.data(), range.size(), " at 0x%08" PRIx32 "..0x%08" PRIx32, region.begin,
                region.end);
  return std::string(region.name) + range.data();
}

}  // namespace

FixedMappings::~FixedMappings() {
  for (const MemoryRegion& region : regions_) {
    munmap(GameMemory::At(region.begin), region.end - region.begin);
  }
}

std::unique_ptr<FixedMappings> FixedMappings::Map(std::span<const MemoryRegion> regions,
                                                  std::string& error) {
  // Owns what is mapped so far, so a failure part way unmaps it again.
  std::unique_ptr<FixedMappings> mappings(new FixedMappings());
  for (const MemoryRegion& region : regions) {
    const std::size_t length = region.end - region.begin;
    void* wanted = GameMemory::At(region.begin);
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
    mappings->regions_.push_back(region);
  }
  return mappings;
}

bool FixedMappings::ProtectCode(const MemoryRegion& code, std::string& error) const {
  for (const MemoryRegion& region : regions_) {
    if (region.begin < code.begin || region.end > code.end) {
      continue;
    }
    if (mprotect(GameMemory::At(region.begin), region.end - region.begin, PROT_READ | PROT_EXEC) !=
        0) {
      error = "cannot make the " + DescribeRegion(region) + " read-only: " + std::strerror(errno);
      return false;
    }
  }
  return true;
}

}  // namespace vellmora::sim
