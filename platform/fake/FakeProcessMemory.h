// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "platform/ProcessMemory.h"

namespace vellmora {

// In-process stand-in for another process's memory: each simulated process is a
// set of separate regions at chosen addresses. Tests seed and inspect the bytes.
class FakeProcessMemory final : public ProcessMemory {
 public:
  // Adds (or replaces) a zero-filled region of `size` bytes at `base`.
  void MapRegion(int32_t pid, uint32_t base, uint32_t size, bool writable = true);
  // Makes every transfer to `pid` fail as the system does for a foreign user's process.
  void DenyAccess(int32_t pid, bool denied = true);
  void RemoveProcess(int32_t pid);
  bool HasProcess(int32_t pid) const;

  // Direct access to the simulated bytes, ignoring protection; false when unmapped.
  bool Poke(int32_t pid, uint32_t address, std::span<const std::byte> bytes);
  bool Peek(int32_t pid, uint32_t address, std::span<std::byte> out) const;

  // Transfers seen so far, to check that a reader moves exactly a field's width. A gathered
  // read is one transfer: its first range's address, the bytes of all its ranges.
  struct Transfer {
    bool write = false;
    uint32_t address = 0;
    size_t size = 0;
    size_t ranges = 1;
  };
  const std::vector<Transfer>& transfers() const { return transfers_; }
  // How many of them wrote: a check that an action changed nothing in the game.
  int WriteCount() const {
    return static_cast<int>(std::count_if(transfers_.begin(), transfers_.end(),
                                          [](const Transfer& transfer) { return transfer.write; }));
  }
  void ClearTransfers() { transfers_.clear(); }
  // How often the end of a region was asked for (on Linux a read of /proc/PID/maps).
  int regionEndQueries() const { return regionEndQueries_; }
  // A long run that never looks at the transfers keeps none, so the log does not grow.
  void RecordTransfers(bool record) { recordTransfers_ = record; }

  // Every region of `pid`, lowest first, with its bytes open to the caller: a test
  // compares whole memory before and after an action, or rewrites it in bulk.
  void ForEachRegion(int32_t pid,
                     const std::function<void(uint32_t base, std::span<std::byte> bytes)>& visit);

  TransferResult Read(int32_t pid, uint32_t address, std::span<std::byte> out) override;
  // One transfer, as the system does it: stops at the first range that cannot be read whole.
  size_t ReadRanges(int32_t pid, std::span<const ReadRange> ranges) override;
  TransferResult Write(int32_t pid, uint32_t address, std::span<const std::byte> in) override;
  std::optional<uint64_t> RegionEnd(int32_t pid, uint32_t address) override;

 private:
  struct Region {
    std::vector<std::byte> bytes;
    bool writable = true;
    uint64_t end(uint32_t base) const { return uint64_t{base} + bytes.size(); }
  };
  struct Process {
    std::map<uint32_t, Region> regions;  // by base address
    bool denied = false;
  };

  // Calls `visit(region, offset, done, length)` for each piece of [address, address + size),
  // region by region, as the system reads across mappings that lie side by side. False,
  // having visited nothing, when a byte of the range is in no region or `accept` refuses a
  // region the range touches. An empty range is always there, as for the system.
  template <typename ProcessType, typename Accept, typename Visit>
  static bool ForEachPiece(ProcessType& process, uint32_t address, size_t size, Accept accept,
                           Visit visit) {
    if (size == 0) {
      return true;
    }
    auto first = process.regions.upper_bound(address);
    if (first == process.regions.begin()) {
      return false;
    }
    --first;
    const uint64_t end = uint64_t{address} + size;
    auto region = first;
    for (uint64_t at = address; at < end; ++region) {
      if (region == process.regions.end() || region->first > at ||
          region->second.end(region->first) <= at || !accept(region->second)) {
        return false;
      }
      at = region->second.end(region->first);
    }
    uint64_t at = address;
    for (region = first; at < end; ++region) {
      const uint64_t pieceEnd = std::min(end, region->second.end(region->first));
      visit(region->second, static_cast<size_t>(at - region->first),
            static_cast<size_t>(at - address), static_cast<size_t>(pieceEnd - at));
      at = pieceEnd;
    }
    return true;
  }
  const Process* FindProcess(int32_t pid) const;
  TransferResult ReadUnrecorded(int32_t pid, uint32_t address, std::span<std::byte> out) const;

  std::map<int32_t, Process> processes_;
  std::vector<Transfer> transfers_;
  int regionEndQueries_ = 0;
  bool recordTransfers_ = true;
};

}  // namespace vellmora
