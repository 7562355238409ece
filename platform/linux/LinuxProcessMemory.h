// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include "platform/ProcessMemory.h"

namespace vellmora {

// Process memory through process_vm_readv/process_vm_writev: one system call
// per transfer, no handle kept, the target is never stopped. A write refused
// by page protection goes through /proc/P/mem instead, which writes through it.
// Region ends come from /proc/P/maps.
//
// Transfers from the tool's own process (kOwnProcess) use the process id taken
// at construction, so an object made before a fork() keeps meaning the parent.
class LinuxProcessMemory final : public ProcessMemory {
 public:
  LinuxProcessMemory();

  TransferResult Read(int32_t pid, uint32_t address, std::span<std::byte> out) override;
  TransferResult Write(int32_t pid, uint32_t address, std::span<const std::byte> in) override;
  // One process_vm_readv with a remote range each (up to 128 a call).
  size_t ReadRanges(int32_t pid, std::span<const ReadRange> ranges) override;
  std::optional<uint64_t> RegionEnd(int32_t pid, uint32_t address) override;

 private:
  pid_t TargetOf(int32_t pid) const { return pid == kOwnProcess ? ownProcessId_ : pid; }
  TransferResult WriteThroughProcMem(pid_t pid, uint32_t address, std::span<const std::byte> in);

  pid_t ownProcessId_;
};

}  // namespace vellmora
