// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "GameLayout.h"

namespace vellmora::sim {

// The game's heap on Linux: low enough that every pointer fits the game's 32-bit words.
inline constexpr MemoryRegion kLinuxHeapRegion{"heap", 0x03000000, 0x03200000};

constexpr bool HeapIsApartFromTheGame() {
  for (const MemoryRegion& region : kGameRegions) {
    if (region.begin < kLinuxHeapRegion.end && kLinuxHeapRegion.begin < region.end) {
      return false;
    }
  }
  return kLinuxHeapRegion.begin % kPageSize == 0 && kLinuxHeapRegion.end % kPageSize == 0;
}
static_assert(HeapIsApartFromTheGame(), "the heap must lie apart from the game's regions");

// Anonymous private mappings at fixed addresses, unmapped again when this object ends.
class FixedMappings {
 public:
  // Maps every region at its fixed address. Returns null and describes the failure in `error`
  // when an address is already taken (or cannot be mapped at all); nothing stays mapped then.
  static std::unique_ptr<FixedMappings> Map(std::span<const MemoryRegion> regions,
                                            std::string& error);

  FixedMappings(const FixedMappings&) = delete;
  FixedMappings& operator=(const FixedMappings&) = delete;
  ~FixedMappings();

  const std::vector<MemoryRegion>& regions() const { return regions_; }

  // Makes the mapped regions inside `code` read-only and executable, as a program's loader
  // maps its code. False, with the reason in `error`, when the system refuses.
  bool ProtectCode(const MemoryRegion& code, std::string& error) const;

 private:
  FixedMappings() = default;

  std::vector<MemoryRegion> regions_;
};

}  // namespace vellmora::sim
