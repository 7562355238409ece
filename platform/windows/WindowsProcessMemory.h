// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ProcessMemory.h"

namespace vellmora {

// Process memory through OpenProcess (PROCESS_ALL_ACCESS, 0x1F0FFF, as the game's tools have
// always asked) and ReadProcessMemory/WriteProcessMemory: the handle is opened for each call
// and closed again, so a game that quits or restarts needs no clean-up. A write refused by
// page protection (the game's code is read-only) is made with the pages opened for writing
// by VirtualProtectEx for its length and their protection put back afterwards. Region ends
// come from VirtualQueryEx. Windows errors are reported as the errno values the interface
// names (see WindowsErrors.h).
class WindowsProcessMemory final : public ProcessMemory {
 public:
  TransferResult Read(int32_t pid, uint32_t address, std::span<std::byte> out) override;
  TransferResult Write(int32_t pid, uint32_t address, std::span<const std::byte> in) override;
  // One handle for the whole tick, one ReadProcessMemory per range: Windows has no gathered
  // read.
  size_t ReadRanges(int32_t pid, std::span<const ReadRange> ranges) override;
  std::optional<uint64_t> RegionEnd(int32_t pid, uint32_t address) override;
};

// Writes `in` at `address` of the process behind `process` (a handle with
// PROCESS_VM_OPERATION, PROCESS_VM_WRITE and PROCESS_QUERY_INFORMATION) with every page of
// the range made writable for the write and its own protection restored after it. Every page
// must be committed. Used by WindowsProcessMemory when the plain write is refused.
TransferResult WriteThroughProtection(void* process, uint32_t address,
                                      std::span<const std::byte> in);

}  // namespace vellmora
