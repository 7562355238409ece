// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/windows/unit/LowMemory.h"

#include <windows.h>

namespace vellmora::test {

namespace {

void* Pointer(uint64_t address) {
  return reinterpret_cast<void*>(static_cast<uintptr_t>(address));
}

}  // namespace

LowMemory::LowMemory(size_t pages) {
  // Steps of 16 MiB from 1.75 GiB up to 4 GiB, where a 64-bit process leaves the space free.
  // Below that Wine keeps its own reservation, whose free pages it reads and writes as if
  // they were there: the addresses after ours must be free indeed.
  for (uint64_t at = 0x70000000; at < 0xFF000000; at += 0x01000000) {
    if (::VirtualAlloc(Pointer(at), pages * kPageSize, MEM_RESERVE, PAGE_NOACCESS)) {
      base_ = static_cast<uint32_t>(at);
      return;
    }
  }
}

LowMemory::~LowMemory() {
  if (base_ != 0) {
    ::VirtualFree(Pointer(base_), 0, MEM_RELEASE);
  }
}

std::byte* LowMemory::bytes(size_t page) const {
  return static_cast<std::byte*>(Pointer(address(page)));
}

bool LowMemory::Commit(size_t page, size_t count, unsigned long protection) {
  return ::VirtualAlloc(Pointer(address(page)), count * kPageSize, MEM_COMMIT, protection) !=
         nullptr;
}

bool LowMemory::Protect(size_t page, size_t count, unsigned long protection) {
  DWORD previous = 0;
  return ::VirtualProtect(Pointer(address(page)), count * kPageSize, protection, &previous) != 0;
}

unsigned long ProtectionAt(uint32_t address) {
  MEMORY_BASIC_INFORMATION region{};
  if (::VirtualQuery(Pointer(address), &region, sizeof region) == 0 || region.State != MEM_COMMIT) {
    return 0;
  }
  return region.Protect;
}

}  // namespace vellmora::test
