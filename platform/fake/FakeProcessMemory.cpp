// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fake/FakeProcessMemory.h"

#include <cerrno>
#include <cstring>

namespace vellmora {

void FakeProcessMemory::MapRegion(int32_t pid, uint32_t base, uint32_t size, bool writable) {
  Region region;
  region.bytes.assign(size, std::byte{0});
  region.writable = writable;
  processes_[pid].regions[base] = std::move(region);
}

void FakeProcessMemory::DenyAccess(int32_t pid, bool denied) {
  processes_[pid].denied = denied;
}

void FakeProcessMemory::RemoveProcess(int32_t pid) {
  processes_.erase(pid);
}

bool FakeProcessMemory::HasProcess(int32_t pid) const {
  return processes_.contains(pid);
}

void FakeProcessMemory::ForEachRegion(
    int32_t pid, const std::function<void(uint32_t base, std::span<std::byte> bytes)>& visit) {
  const auto process = processes_.find(pid);
  if (process == processes_.end()) {
    return;
  }
  for (auto& [base, region] : process->second.regions) {
    visit(base, region.bytes);
  }
}

const FakeProcessMemory::Process* FakeProcessMemory::FindProcess(int32_t pid) const {
  const auto it = processes_.find(pid);
  return it == processes_.end() ? nullptr : &it->second;
}

bool FakeProcessMemory::Poke(int32_t pid, uint32_t address, std::span<const std::byte> bytes) {
  const auto process = processes_.find(pid);
  return process != processes_.end() &&
         ForEachPiece(
             process->second, address, bytes.size(), [](const Region&) { return true; },
             [&](Region& region, size_t offset, size_t done, size_t length) {
               std::memcpy(region.bytes.data() + offset, bytes.data() + done, length);
             });
}

bool FakeProcessMemory::Peek(int32_t pid, uint32_t address, std::span<std::byte> out) const {
  const Process* process = FindProcess(pid);
  return process && ForEachPiece(
                        *process, address, out.size(), [](const Region&) { return true; },
                        [&](const Region& region, size_t offset, size_t done, size_t length) {
                          std::memcpy(out.data() + done, region.bytes.data() + offset, length);
                        });
}

TransferResult FakeProcessMemory::Read(int32_t pid, uint32_t address, std::span<std::byte> out) {
  if (recordTransfers_) {
    transfers_.push_back({false, address, out.size()});
  }
  return ReadUnrecorded(pid, address, out);
}

size_t FakeProcessMemory::ReadRanges(int32_t pid, std::span<const ReadRange> ranges) {
  if (recordTransfers_ && !ranges.empty()) {
    size_t size = 0;
    for (const ReadRange& range : ranges) {
      size += range.out.size();
    }
    transfers_.push_back({false, ranges.front().address, size, ranges.size()});
  }
  size_t whole = 0;
  while (whole < ranges.size() && ReadUnrecorded(pid, ranges[whole].address, ranges[whole].out)) {
    ++whole;
  }
  return whole;
}

TransferResult FakeProcessMemory::ReadUnrecorded(int32_t pid, uint32_t address,
                                                 std::span<std::byte> out) const {
  const Process* process = FindProcess(pid);
  if (!process) {
    return TransferResult::Failure(ESRCH);
  }
  if (process->denied) {
    return TransferResult::Failure(EPERM);
  }
  return Peek(pid, address, out) ? TransferResult::Success() : TransferResult::Failure(EFAULT);
}

TransferResult FakeProcessMemory::Write(int32_t pid, uint32_t address,
                                        std::span<const std::byte> in) {
  if (recordTransfers_) {
    transfers_.push_back({true, address, in.size()});
  }
  const Process* process = FindProcess(pid);
  if (!process) {
    return TransferResult::Failure(ESRCH);
  }
  if (process->denied) {
    return TransferResult::Failure(EPERM);
  }
  const bool written = ForEachPiece(
      processes_.at(pid), address, in.size(), [](const Region& region) { return region.writable; },
      [&](Region& region, size_t offset, size_t done, size_t length) {
        std::memcpy(region.bytes.data() + offset, in.data() + done, length);
      });
  return written ? TransferResult::Success() : TransferResult::Failure(EFAULT);
}

std::optional<uint64_t> FakeProcessMemory::RegionEnd(int32_t pid, uint32_t address) {
  ++regionEndQueries_;
  const Process* process = FindProcess(pid);
  if (!process || process->denied) {
    return std::nullopt;
  }
  auto region = process->regions.upper_bound(address);
  if (region == process->regions.begin()) {
    return std::nullopt;
  }
  --region;
  uint64_t end = region->second.end(region->first);
  if (end <= address) {
    return std::nullopt;
  }
  // On through the regions that follow without a gap.
  for (++region; region != process->regions.end() && region->first == end; ++region) {
    end = region->second.end(region->first);
  }
  return end;
}

}  // namespace vellmora
