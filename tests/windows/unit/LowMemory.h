// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

namespace vellmora::test {

inline constexpr uint32_t kPageSize = 0x1000;

// Pages of this process below 4 GiB, where the game's 32-bit addresses reach: reserved
// together at the first free place from 1.75 GiB up, none committed yet, released at the end.
class LowMemory {
 public:
  explicit LowMemory(size_t pages);
  ~LowMemory();
  LowMemory(const LowMemory&) = delete;
  LowMemory& operator=(const LowMemory&) = delete;

  uint32_t address(size_t page = 0) const {
    return base_ + static_cast<uint32_t>(page) * kPageSize;
  }
  std::byte* bytes(size_t page = 0) const;
  // Commits `count` pages from `page` with the given page protection (PAGE_*); false when
  // Windows refuses.
  bool Commit(size_t page, size_t count, unsigned long protection);
  // Gives committed pages another protection (VirtualProtect).
  bool Protect(size_t page, size_t count, unsigned long protection);
  bool valid() const { return base_ != 0; }

 private:
  uint32_t base_ = 0;
};

// The protection (PAGE_*) of the page at `address` of this process, 0 when it is not
// committed.
unsigned long ProtectionAt(uint32_t address);

}  // namespace vellmora::test
