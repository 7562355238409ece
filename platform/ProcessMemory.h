// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace vellmora {

// Process id of the tool itself: transfers then work on the tool's own memory.
inline constexpr int32_t kOwnProcess = -1;

// Outcome of one transfer. `error` keeps the system's errno (on Windows the errno value the
// Windows error stands for) so that callers can tell a refused permission (EPERM/EACCES)
// from a missing process (ESRCH) or address (EFAULT).
struct TransferResult {
  bool ok = false;
  int error = 0;

  explicit operator bool() const { return ok; }
  bool accessDenied() const;
  // The process no longer exists (it ended, or is a zombie waiting to be reaped).
  bool processGone() const;
  static TransferResult Success() { return {true, 0}; }
  static TransferResult Failure(int error) { return {false, error}; }
};

// Reads and writes another process's memory at 32-bit addresses. Every call is
// one self-contained transfer: nothing is held open between calls, so a game
// that exits or restarts needs no clean-up.
class ProcessMemory {
 public:
  virtual ~ProcessMemory() = default;

  virtual TransferResult Read(int32_t pid, uint32_t address, std::span<std::byte> out) = 0;
  virtual TransferResult Write(int32_t pid, uint32_t address, std::span<const std::byte> in) = 0;

  // One stretch of a gathered read: `out.size()` bytes from `address`.
  struct ReadRange {
    uint32_t address = 0;
    std::span<std::byte> out;
  };
  // Reads the ranges in order, as one transfer where the system can (fields of several
  // records at once: the locks read one field of each battle unit twice a second). Stops at
  // the first range that cannot be read whole and returns how many ranges, from the first,
  // were read whole. This version reads them one by one.
  virtual size_t ReadRanges(int32_t pid, std::span<const ReadRange> ranges);

  // One past the last address of the readable memory that runs on from `address`: the
  // mapped region that holds it and the readable regions that follow it without a gap (a
  // program's image under Wine is several mappings side by side). Nothing when the address
  // is not mapped or the process cannot be inspected.
  virtual std::optional<uint64_t> RegionEnd(int32_t pid, uint32_t address) = 0;
};

}  // namespace vellmora
