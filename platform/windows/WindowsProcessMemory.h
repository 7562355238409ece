// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "platform/ProcessMemory.h"

namespace vellmora {

// Process memory through OpenProcess (PROCESS_ALL_ACCESS, 0x1F0FFF, as the game's tools have
// always asked) and ReadProcessMemory/WriteProcessMemory. The game's handle is opened at its
// first transfer and held for the transfers after it: under Wine an open and a close are two
// more requests to the Wine server beside each transfer. It is let go when a transfer finds
// the process ended, when another process is asked for, and with the memory; while it is
// held, Windows gives the ended game's id to no new process. A write refused by page
// protection (the game's code is read-only) is made with the pages opened for writing by
// VirtualProtectEx for its length and their protection put back afterwards. Region ends come
// from VirtualQueryEx. Windows errors are reported as the errno values the interface names
// (see WindowsErrors.h). Used from the window's thread only.
class WindowsProcessMemory final : public ProcessMemory {
 public:
  WindowsProcessMemory() = default;
  ~WindowsProcessMemory() override;
  WindowsProcessMemory(const WindowsProcessMemory&) = delete;
  WindowsProcessMemory& operator=(const WindowsProcessMemory&) = delete;

  TransferResult Read(int32_t pid, uint32_t address, std::span<std::byte> out) override;
  TransferResult Write(int32_t pid, uint32_t address, std::span<const std::byte> in) override;
  // Ranges that lie close together are read with one ReadProcessMemory of their span:
  // Windows has no gathered read.
  size_t ReadRanges(int32_t pid, std::span<const ReadRange> ranges) override;
  std::optional<uint64_t> RegionEnd(int32_t pid, uint32_t address) override;

  class ProcessHandle;

 private:
  // The held handle of `pid`, opened now if another or none is held; null with the reason
  // in `error` when it cannot be opened.
  void* OpenHeld(int32_t pid, unsigned long& error);
  void LetGo();

  void* held_ = nullptr;
  int32_t heldPid_ = 0;
  // The span of a gathered read, kept for the next: a beat reads the same spans again.
  std::vector<std::byte> spanBuffer_;
};

// Writes `in` at `address` of the process behind `process` (a handle with
// PROCESS_VM_OPERATION, PROCESS_VM_WRITE and PROCESS_QUERY_INFORMATION) with every page of
// the range made writable for the write and its own protection restored after it. Every page
// must be committed. Used by WindowsProcessMemory when the plain write is refused.
TransferResult WriteThroughProtection(void* process, uint32_t address,
                                      std::span<const std::byte> in);

}  // namespace vellmora
