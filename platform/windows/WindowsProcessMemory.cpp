// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windows/WindowsProcessMemory.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/windows/WindowsErrors.h"

namespace vellmora {

namespace {

// The rights the game's tools have always opened it with (PROCESS_ALL_ACCESS of the
// Windows versions they were made for).
constexpr DWORD kProcessAllAccess = 0x1F0FFF;

void* AddressInTarget(uint64_t address) {
  return reinterpret_cast<void*>(static_cast<uintptr_t>(address));
}

}  // namespace

// A process handle for one call: the game's, held by the memory, or the tool's own
// pseudo-handle.
class WindowsProcessMemory::ProcessHandle {
 public:
  ProcessHandle(WindowsProcessMemory& memory, int32_t pid) : memory_(memory) {
    if (pid == kOwnProcess) {
      handle_ = ::GetCurrentProcess();
      own_ = true;
      return;
    }
    handle_ = memory.OpenHeld(pid, error_);
  }
  ~ProcessHandle() {
    if (ended_) {
      memory_.LetGo();
    }
  }
  ProcessHandle(const ProcessHandle&) = delete;
  ProcessHandle& operator=(const ProcessHandle&) = delete;

  HANDLE get() const { return handle_; }
  // Why OpenProcess failed: the process is not there, or we may not open it.
  TransferResult OpenFailure() const {
    return TransferResult::Failure(ErrnoOfWindowsError(error_));
  }
  // A failed transfer's reason. A process that has ended keeps its object while handles to
  // it are open, and a transfer from it fails with access denied or a partial copy: it is
  // gone, not refused, and its handle is let go after this call. Rights are granted when the handle
  // is opened, and this one has them all: a transfer it makes that is still refused was refused by
  // the memory (Wine answers a write to an address with nothing behind it so).
  TransferResult TransferFailure(DWORD error) const {
    DWORD exitCode = 0;
    if (!own_ && ::GetExitCodeProcess(handle_, &exitCode) && exitCode != STILL_ACTIVE) {
      ended_ = true;
      return TransferResult::Failure(ESRCH);
    }
    if (error == ERROR_ACCESS_DENIED) {
      return TransferResult::Failure(EFAULT);
    }
    return TransferResult::Failure(ErrnoOfWindowsError(error));
  }

 private:
  WindowsProcessMemory& memory_;
  HANDLE handle_ = nullptr;
  bool own_ = false;
  DWORD error_ = ERROR_SUCCESS;
  mutable bool ended_ = false;
};

WindowsProcessMemory::~WindowsProcessMemory() {
  LetGo();
}

void* WindowsProcessMemory::OpenHeld(int32_t pid, unsigned long& error) {
  if (held_ && heldPid_ == pid) {
    return held_;
  }
  LetGo();
  HANDLE opened = ::OpenProcess(kProcessAllAccess, FALSE, static_cast<DWORD>(pid));
  if (!opened) {
    error = ::GetLastError();
    return nullptr;
  }
  held_ = opened;
  heldPid_ = pid;
  return held_;
}

void WindowsProcessMemory::LetGo() {
  if (held_) {
    ::CloseHandle(held_);
  }
  held_ = nullptr;
  heldPid_ = 0;
}

namespace {

TransferResult ReadWith(const WindowsProcessMemory::ProcessHandle& process, uint32_t address,
                        std::span<std::byte> out) {
  if (out.empty()) {
    return TransferResult::Success();
  }
  SIZE_T read = 0;
  if (::ReadProcessMemory(process.get(), AddressInTarget(address), out.data(), out.size(), &read) &&
      read == out.size()) {
    return TransferResult::Success();
  }
  return process.TransferFailure(::GetLastError());
}

bool Readable(const MEMORY_BASIC_INFORMATION& region) {
  if (region.State != MEM_COMMIT || (region.Protect & (PAGE_GUARD | PAGE_NOACCESS)) != 0) {
    return false;
  }
  return (region.Protect & (PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                            PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY)) != 0;
}

// The writable protection that keeps what a page allows besides writing.
DWORD WritableFormOf(DWORD protection) {
  const DWORD modifiers = protection & (PAGE_GUARD | PAGE_NOCACHE | PAGE_WRITECOMBINE);
  switch (protection & 0xFF) {
    case PAGE_READWRITE:
    case PAGE_WRITECOPY:
    case PAGE_EXECUTE_READWRITE:
    case PAGE_EXECUTE_WRITECOPY:
      return protection;
    case PAGE_EXECUTE:
    case PAGE_EXECUTE_READ:
      return PAGE_EXECUTE_READWRITE | modifiers;
    default:
      return PAGE_READWRITE | modifiers;
  }
}

}  // namespace

TransferResult WindowsProcessMemory::Read(int32_t pid, uint32_t address, std::span<std::byte> out) {
  if (out.empty()) {
    return TransferResult::Success();
  }
  const ProcessHandle process(*this, pid);
  if (!process.get()) {
    return process.OpenFailure();
  }
  return ReadWith(process, address, out);
}

size_t WindowsProcessMemory::ReadRanges(int32_t pid, std::span<const ReadRange> ranges) {
  if (ranges.empty()) {
    return 0;
  }
  const ProcessHandle process(*this, pid);
  if (!process.get()) {
    return 0;
  }
  // Ranges close together, in the order given, are read in one ReadProcessMemory of the span
  // they cover: under Wine every call is a request to the Wine server, which stops a thread of
  // the game for it and pays far more for the request than for the bytes (a 64 KiB gap costs
  // less to read than a request; the map's fifty monsters lie 8.8 KiB apart). A span that
  // cannot be read whole (a page between the ranges, or one of them) is read range by range,
  // as ever.
  constexpr uint64_t kGatherGap = 0x10000;
  constexpr uint64_t kGatherSpan = 0x100000;
  size_t whole = 0;
  while (whole < ranges.size()) {
    uint64_t low = ranges[whole].address;
    uint64_t high = low + ranges[whole].out.size();
    size_t end = whole + 1;
    for (; end < ranges.size(); ++end) {
      const uint64_t start = ranges[end].address;
      const uint64_t stop = start + ranges[end].out.size();
      const uint64_t gap = start > high ? start - high : stop < low ? low - stop : 0;
      const uint64_t newLow = std::min(low, start);
      const uint64_t newHigh = std::max(high, stop);
      if (gap > kGatherGap || newHigh - newLow > kGatherSpan) {
        break;
      }
      low = newLow;
      high = newHigh;
    }
    if (end - whole > 1) {
      std::vector<std::byte>& span = spanBuffer_;
      span.resize(static_cast<size_t>(high - low));
      if (ReadWith(process, static_cast<uint32_t>(low), span)) {
        for (; whole < end; ++whole) {
          const ReadRange& range = ranges[whole];
          std::copy_n(span.begin() + static_cast<ptrdiff_t>(range.address - low), range.out.size(),
                      range.out.begin());
        }
        continue;
      }
    }
    for (; whole < end; ++whole) {
      if (!ReadWith(process, ranges[whole].address, ranges[whole].out)) {
        return whole;
      }
    }
  }
  return whole;
}

TransferResult WindowsProcessMemory::Write(int32_t pid, uint32_t address,
                                           std::span<const std::byte> in) {
  if (in.empty()) {
    return TransferResult::Success();
  }
  const ProcessHandle process(*this, pid);
  if (!process.get()) {
    return process.OpenFailure();
  }
  SIZE_T written = 0;
  if (::WriteProcessMemory(process.get(), AddressInTarget(address), in.data(), in.size(),
                           &written) &&
      written == in.size()) {
    return TransferResult::Success();
  }
  const DWORD error = ::GetLastError();
  // A read-only page (the game's code) refuses the write as an access fault, a partial copy
  // or access denied; a page that is not there fails the same way and again below.
  if (error != ERROR_NOACCESS && error != ERROR_PARTIAL_COPY && error != ERROR_ACCESS_DENIED) {
    return process.TransferFailure(error);
  }
  const TransferResult retried = WriteThroughProtection(process.get(), address, in);
  return retried ? retried : process.TransferFailure(::GetLastError());
}

TransferResult WriteThroughProtection(void* process, uint32_t address,
                                      std::span<const std::byte> in) {
  struct Opened {
    uint64_t start;
    SIZE_T size;
    DWORD protection;
  };
  std::vector<Opened> opened;
  const auto restore = [&] {
    for (const Opened& part : opened) {
      DWORD ignored = 0;
      ::VirtualProtectEx(process, AddressInTarget(part.start), part.size, part.protection,
                         &ignored);
    }
  };
  // Each region of the range keeps its own protection: open them one by one, so that each
  // gets its own back.
  const uint64_t end = uint64_t{address} + in.size();
  bool executable = false;
  for (uint64_t at = address; at < end;) {
    MEMORY_BASIC_INFORMATION region{};
    if (::VirtualQueryEx(process, AddressInTarget(at), &region, sizeof region) == 0 ||
        region.State != MEM_COMMIT) {
      restore();
      ::SetLastError(ERROR_NOACCESS);
      return TransferResult::Failure(EFAULT);
    }
    const uint64_t regionEnd = reinterpret_cast<uintptr_t>(region.BaseAddress) + region.RegionSize;
    const uint64_t partEnd = regionEnd < end ? regionEnd : end;
    const SIZE_T partSize = static_cast<SIZE_T>(partEnd - at);
    const DWORD writable = WritableFormOf(region.Protect);
    executable =
        executable || (region.Protect & (PAGE_EXECUTE | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE |
                                         PAGE_EXECUTE_WRITECOPY)) != 0;
    if (writable != region.Protect) {
      DWORD previous = 0;
      if (!::VirtualProtectEx(process, AddressInTarget(at), partSize, writable, &previous)) {
        const DWORD error = ::GetLastError();
        restore();
        ::SetLastError(error);
        return TransferResult::Failure(ErrnoOfWindowsError(error));
      }
      opened.push_back({at, partSize, previous});
    }
    at = partEnd;
  }
  SIZE_T written = 0;
  const bool ok =
      ::WriteProcessMemory(process, AddressInTarget(address), in.data(), in.size(), &written) &&
      written == in.size();
  const DWORD error = ok ? ERROR_SUCCESS : ::GetLastError();
  if (ok && executable) {
    // Code that was written may sit in the processor's instruction cache.
    ::FlushInstructionCache(process, AddressInTarget(address), in.size());
  }
  restore();
  ::SetLastError(error);
  return ok ? TransferResult::Success() : TransferResult::Failure(ErrnoOfWindowsError(error));
}

std::optional<uint64_t> WindowsProcessMemory::RegionEnd(int32_t pid, uint32_t address) {
  const ProcessHandle process(*this, pid);
  if (!process.get()) {
    return std::nullopt;
  }
  MEMORY_BASIC_INFORMATION region{};
  if (::VirtualQueryEx(process.get(), AddressInTarget(address), &region, sizeof region) == 0 ||
      region.State != MEM_COMMIT) {
    return std::nullopt;
  }
  // VirtualQueryEx answers one run of pages of the same state and protection; a program's
  // image is several such runs side by side (code, data, zero-filled data), and a table may
  // cross from one into the next.
  uint64_t end = reinterpret_cast<uintptr_t>(region.BaseAddress) + region.RegionSize;
  while (::VirtualQueryEx(process.get(), AddressInTarget(end), &region, sizeof region) != 0 &&
         reinterpret_cast<uintptr_t>(region.BaseAddress) == end && Readable(region)) {
    end += region.RegionSize;
  }
  return end;
}

}  // namespace vellmora
