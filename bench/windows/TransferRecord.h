// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/ProcessMemory.h"

namespace vellmora::bench {

// One memory transfer of the modifier as the replay makes it again: when, what, where.
struct RecordedTransfer {
  enum class Kind : char { Read = 'R', Write = 'W', Gathered = 'G', RegionEnd = 'E' };
  int64_t atMs = 0;  // since the recording began
  Kind kind = Kind::Read;
  uint32_t address = 0;                               // Read, Write, RegionEnd
  uint32_t size = 0;                                  // Read
  std::vector<std::byte> bytes;                       // Write
  std::vector<std::pair<uint32_t, uint32_t>> ranges;  // Gathered: address and size of each

  std::string ToLine() const;
  // Nothing for a line that is no transfer of this form.
  static std::optional<RecordedTransfer> FromLine(const std::string& line);
};

// The system's process memory, writing each transfer to `out` as a line of RecordedTransfer
// once Start() was called: the modifier's transfers, to be replayed without the modifier.
class RecordingProcessMemory final : public ProcessMemory {
 public:
  RecordingProcessMemory(std::unique_ptr<ProcessMemory> inner, std::FILE* out)
      : inner_(std::move(inner)), out_(out) {}
  void Start() {
    start_ = std::chrono::steady_clock::now();
    started_ = true;
  }

  TransferResult Read(int32_t pid, uint32_t address, std::span<std::byte> out) override;
  TransferResult Write(int32_t pid, uint32_t address, std::span<const std::byte> in) override;
  size_t ReadRanges(int32_t pid, std::span<const ReadRange> ranges) override;
  std::optional<uint64_t> RegionEnd(int32_t pid, uint32_t address) override;

 private:
  void Record(RecordedTransfer transfer);

  std::unique_ptr<ProcessMemory> inner_;
  std::FILE* out_;
  bool started_ = false;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace vellmora::bench
