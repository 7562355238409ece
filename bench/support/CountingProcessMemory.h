// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "platform/ProcessMemory.h"

namespace vellmora::bench {

// The system's process memory, counting its transfers: one call of the backend each (Linux:
// one system call; Windows: an OpenProcess, a ReadProcessMemory or WriteProcessMemory per
// range, a CloseHandle).
class CountingProcessMemory final : public ProcessMemory {
 public:
  explicit CountingProcessMemory(std::unique_ptr<ProcessMemory> inner) : inner_(std::move(inner)) {}
  TransferResult Read(int32_t pid, uint32_t address, std::span<std::byte> out) override {
    ++transfers;
    return inner_->Read(pid, address, out);
  }
  TransferResult Write(int32_t pid, uint32_t address, std::span<const std::byte> in) override {
    ++transfers;
    ++writes;
    return inner_->Write(pid, address, in);
  }
  size_t ReadRanges(int32_t pid, std::span<const ReadRange> ranges) override {
    ++transfers;
    return inner_->ReadRanges(pid, ranges);
  }
  std::optional<uint64_t> RegionEnd(int32_t pid, uint32_t address) override {
    ++regionLookups;
    return inner_->RegionEnd(pid, address);
  }
  int64_t transfers = 0;
  int64_t writes = 0;
  int64_t regionLookups = 0;

 private:
  std::unique_ptr<ProcessMemory> inner_;
};

}  // namespace vellmora::bench
