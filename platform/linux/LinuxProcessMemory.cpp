// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/LinuxProcessMemory.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/linux/ProcFiles.h"
#include "platform/linux/UniqueFd.h"

namespace vellmora {

namespace {

void* AddressInTarget(uint32_t address) {
  return reinterpret_cast<void*>(static_cast<uintptr_t>(address));
}

// A transfer that moved fewer bytes than asked ran into an unmapped or
// inaccessible page: report it as the fault it is.
TransferResult TransferOutcome(ssize_t transferred, size_t wanted) {
  if (transferred == static_cast<ssize_t>(wanted)) {
    return TransferResult::Success();
  }
  return TransferResult::Failure(transferred < 0 ? errno : EFAULT);
}

// Follows /proc/P/maps line by line to the end of the readable memory that runs on from
// `address`: the mapping that holds it and every readable mapping that starts right where
// the one before ends. Under Wine a program's image is mapped section by section (file-backed
// data, then zero-filled data), and a table may cross from one into the next.
class RunOfMappings {
 public:
  explicit RunOfMappings(uint32_t address) : address_(address) {}

  // Takes the next line; true once the answer is settled.
  bool Take(std::string_view line) {
    const std::optional<AddressRange> range = ParseMapsRange(line);
    if (!end_) {
      if (!range || address_ >= range->end) {
        return false;
      }
      if (address_ < range->start) {
        return true;  // the address is not mapped
      }
      end_ = range->end;
      return false;
    }
    if (range && range->start == *end_ && MapsLineReadable(line)) {
      end_ = range->end;
      return false;
    }
    return true;
  }
  std::optional<uint64_t> end() const { return end_; }

 private:
  uint32_t address_;
  std::optional<uint64_t> end_;
};

}  // namespace

LinuxProcessMemory::LinuxProcessMemory() : ownProcessId_(::getpid()) {}

TransferResult LinuxProcessMemory::Read(int32_t pid, uint32_t address, std::span<std::byte> out) {
  if (out.empty()) {
    return TransferResult::Success();
  }
  const iovec local{out.data(), out.size()};
  const iovec remote{AddressInTarget(address), out.size()};
  return TransferOutcome(::process_vm_readv(TargetOf(pid), &local, 1, &remote, 1, 0), out.size());
}

size_t LinuxProcessMemory::ReadRanges(int32_t pid, std::span<const ReadRange> ranges) {
  // The kernel takes up to IOV_MAX (1024) ranges a call; a smaller batch keeps the vectors on
  // the stack and covers every read the tool gathers in one call.
  constexpr size_t kBatch = 128;
  std::array<iovec, kBatch> local;
  std::array<iovec, kBatch> remote;
  const pid_t target = TargetOf(pid);
  size_t whole = 0;
  while (whole < ranges.size()) {
    const std::span<const ReadRange> batch =
        ranges.subspan(whole, std::min(kBatch, ranges.size() - whole));
    for (size_t i = 0; i < batch.size(); ++i) {
      local[i] = {batch[i].out.data(), batch[i].out.size()};
      remote[i] = {AddressInTarget(batch[i].address), batch[i].out.size()};
    }
    const ssize_t transferred =
        ::process_vm_readv(target, local.data(), batch.size(), remote.data(), batch.size(), 0);
    // The kernel stops at the first range it cannot read and reports the bytes moved until
    // then, which may end inside that range: only ranges covered to their end count (empty
    // ones included, as an empty Read succeeds).
    const size_t moved = transferred > 0 ? static_cast<size_t>(transferred) : 0;
    size_t covered = 0;
    size_t done = 0;
    while (done < batch.size() && covered + batch[done].out.size() <= moved) {
      covered += batch[done].out.size();
      ++done;
    }
    whole += done;
    if (done < batch.size()) {
      break;
    }
  }
  return whole;
}

TransferResult LinuxProcessMemory::Write(int32_t pid, uint32_t address,
                                         std::span<const std::byte> in) {
  if (in.empty()) {
    return TransferResult::Success();
  }
  const pid_t target = TargetOf(pid);
  const iovec local{const_cast<std::byte*>(in.data()), in.size()};
  const iovec remote{AddressInTarget(address), in.size()};
  const TransferResult result =
      TransferOutcome(::process_vm_writev(target, &local, 1, &remote, 1, 0), in.size());
  // EFAULT covers read-only pages (and unmapped ones); a partial write stopped
  // at one. Writing the whole range again through /proc/P/mem is harmless.
  if (result || result.error != EFAULT) {
    return result;
  }
  return WriteThroughProcMem(target, address, in);
}

TransferResult LinuxProcessMemory::WriteThroughProcMem(pid_t pid, uint32_t address,
                                                       std::span<const std::byte> in) {
  std::array<char, 64> path;
  const UniqueFd mem(::open(FormatProcPath(path, pid, "mem"), O_RDWR | O_CLOEXEC));
  if (!mem.valid()) {
    return TransferResult::Failure(errno);
  }
  const ssize_t written = ::pwrite(mem.get(), in.data(), in.size(), static_cast<off_t>(address));
  // The kernel answers EIO for an address with no page behind it; callers
  // expect the same EFAULT as from the direct write.
  if (written < 0 && errno == EIO) {
    return TransferResult::Failure(EFAULT);
  }
  return TransferOutcome(written, in.size());
}

std::optional<uint64_t> LinuxProcessMemory::RegionEnd(int32_t pid, uint32_t address) {
  std::array<char, 64> path;
  const UniqueFd maps(::open(FormatProcPath(path, pid, "maps"), O_RDONLY | O_CLOEXEC));
  if (!maps.valid()) {
    return std::nullopt;
  }
  // The lines come sorted by address and 32-bit addresses sit near the top of
  // the file, so reading stops at the first line past the run.
  // The kernel formats only as many lines as a read asks for: small first
  // reads keep the common case cheap, growing ones keep a long file cheap.
  std::array<char, 8192> buffer;
  size_t readSize = 512;
  size_t filled = 0;
  bool skippingLineRest = false;  // inside a line longer than the buffer
  RunOfMappings run(address);
  for (;;) {
    const ssize_t count =
        ::read(maps.get(), buffer.data() + filled, std::min(readSize, buffer.size() - filled));
    readSize = std::min(readSize * 2, buffer.size());
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count <= 0) {
      return run.end();  // the file ended (or broke off) with the run
    }
    filled += static_cast<size_t>(count);
    const std::string_view text(buffer.data(), filled);
    size_t lineStart = 0;
    for (size_t lineEnd; (lineEnd = text.find('\n', lineStart)) != std::string_view::npos;
         lineStart = lineEnd + 1) {
      if (!skippingLineRest && run.Take(text.substr(lineStart, lineEnd - lineStart))) {
        return run.end();
      }
      skippingLineRest = false;
    }
    if (skippingLineRest) {
      filled = 0;
      continue;
    }
    if (lineStart == 0 && filled == buffer.size()) {
      // Only a very long escaped path makes such a line; its range and rights are at its
      // start.
      if (run.Take(text)) {
        return run.end();
      }
      skippingLineRest = true;
      filled = 0;
      continue;
    }
    std::memmove(buffer.data(), buffer.data() + lineStart, filled - lineStart);
    filled -= lineStart;
  }
}

}  // namespace vellmora
