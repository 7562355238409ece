// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>
// The system's handle list.
#include <winternl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <vector>

#include "platform/windows/WindowsProcessMemory.h"
#include "tests/windows/unit/ChildProcess.h"
#include "tests/windows/unit/LowMemory.h"

namespace vellmora {
namespace {

using test::ChildPattern;
using test::ChildProcess;
using test::kPageSize;
using test::LowMemory;

std::vector<std::byte> Bytes(std::initializer_list<int> values) {
  std::vector<std::byte> bytes;
  for (int value : values) {
    bytes.push_back(static_cast<std::byte>(value));
  }
  return bytes;
}

std::vector<std::byte> Pattern(size_t page, size_t from, size_t count) {
  std::vector<std::byte> bytes;
  for (size_t i = from; i < from + count; ++i) {
    bytes.push_back(ChildPattern(page, i));
  }
  return bytes;
}

class WindowsProcessMemoryTest : public testing::Test {
 protected:
  WindowsProcessMemory memory_;
};

// The tool's own memory, named as kOwnProcess and by its own process id (opened as any game).
TEST_F(WindowsProcessMemoryTest, ReadsAndWritesItsOwnMemoryByEitherName) {
  LowMemory own(1);
  ASSERT_TRUE(own.valid() && own.Commit(0, 1, PAGE_READWRITE));
  for (const int32_t pid : {kOwnProcess, static_cast<int32_t>(::GetCurrentProcessId())}) {
    SCOPED_TRACE(pid);
    const std::vector<std::byte> written = Bytes({0x12, 0x34, 0x56, 0x78, pid & 0xFF});
    ASSERT_TRUE(memory_.Write(pid, own.address() + 0x80, written));
    EXPECT_EQ(std::vector(own.bytes() + 0x80, own.bytes() + 0x80 + written.size()), written);
    std::vector<std::byte> read(written.size());
    const TransferResult result = memory_.Read(pid, own.address() + 0x80, read);
    ASSERT_TRUE(result);
    EXPECT_EQ(result.error, 0);
    EXPECT_EQ(read, written);
  }
}

TEST_F(WindowsProcessMemoryTest, ReadsAndWritesAChildsMemory) {
  ChildProcess child;
  ASSERT_TRUE(child.started()) << child.error();
  const int32_t pid = static_cast<int32_t>(child.pid());
  const uint32_t writable = child.base() + ChildProcess::kWritablePage * kPageSize;

  std::vector<std::byte> read(64);
  ASSERT_TRUE(memory_.Read(pid, writable + 100, read));
  EXPECT_EQ(read, Pattern(ChildProcess::kWritablePage, 100, 64));

  const std::vector<std::byte> written = Bytes({0xDE, 0xAD, 0xBE, 0xEF});
  ASSERT_TRUE(memory_.Write(pid, writable + 0xFFE, written));
  EXPECT_EQ(child.Bytes(writable + 0xFFE, 2), Bytes({0xDE, 0xAD}));
  std::vector<std::byte> back(4);
  ASSERT_TRUE(memory_.Read(pid, writable + 0xFFC, back));
  EXPECT_EQ(back,
            (std::vector{ChildPattern(0, 0xFFC), ChildPattern(0, 0xFFD), written[0], written[1]}));
}

// The game's code is read-only: a write there goes through, and the pages keep their
// protection afterwards.
TEST_F(WindowsProcessMemoryTest, WritesIntoAChildsReadOnlyPagesAndLeavesThemReadOnly) {
  ChildProcess child;
  ASSERT_TRUE(child.started()) << child.error();
  const int32_t pid = static_cast<int32_t>(child.pid());
  struct Case {
    size_t page;
    DWORD protection;
  };
  for (const Case c : {Case{ChildProcess::kReadOnlyPage, PAGE_READONLY},
                       Case{ChildProcess::kCodePage, PAGE_EXECUTE_READ}}) {
    SCOPED_TRACE(c.page);
    const uint32_t address = child.base() + static_cast<uint32_t>(c.page) * kPageSize + 0x40;
    const std::vector<std::byte> written = Bytes({0x90, 0x90, 0xC3});
    const TransferResult result = memory_.Write(pid, address, written);
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(child.Bytes(address, 3), written);

    const HANDLE process = ::OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, child.pid());
    ASSERT_NE(process, nullptr);
    MEMORY_BASIC_INFORMATION region{};
    ASSERT_NE(::VirtualQueryEx(process, reinterpret_cast<void*>(uintptr_t{address}), &region,
                               sizeof region),
              0u);
    ::CloseHandle(process);
    EXPECT_EQ(region.Protect, c.protection);
  }
}

// Wine's own WriteProcessMemory writes through page protection, so the fallback for Windows,
// which refuses, is driven here on its own: across two regions of different protection
// (data, then code), each gets its own protection back.
TEST_F(WindowsProcessMemoryTest, WriteThroughProtectionRestoresEachRegionsProtection) {
  LowMemory own(3);
  ASSERT_TRUE(own.valid() && own.Commit(0, 2, PAGE_READWRITE));
  ASSERT_TRUE(own.Protect(0, 1, PAGE_READONLY) && own.Protect(1, 1, PAGE_EXECUTE_READ));
  const std::vector<std::byte> written = Bytes({1, 2, 3, 4, 5, 6});
  const uint32_t address = own.address(1) - 3;
  ASSERT_TRUE(WriteThroughProtection(::GetCurrentProcess(), address, written));
  EXPECT_EQ(std::vector(own.bytes(1) - 3, own.bytes(1) + 3), written);
  EXPECT_EQ(test::ProtectionAt(own.address(0)), static_cast<unsigned long>(PAGE_READONLY));
  EXPECT_EQ(test::ProtectionAt(own.address(1)), static_cast<unsigned long>(PAGE_EXECUTE_READ));

  // A range that runs on into a page that is not committed is not written at all, and the
  // pages it opened are closed again.
  const TransferResult beyond =
      WriteThroughProtection(::GetCurrentProcess(), own.address(2) - 2, written);
  EXPECT_FALSE(beyond);
  EXPECT_EQ(beyond.error, EFAULT);
  EXPECT_EQ(std::vector(own.bytes(2) - 2, own.bytes(2)), Bytes({0, 0}));
  EXPECT_EQ(test::ProtectionAt(own.address(1)), static_cast<unsigned long>(PAGE_EXECUTE_READ));
}

// Memory that is not there fails as a fault: neither refused nor a game that quit. (Pages
// that are only reserved read as zeros under Wine, unlike Windows: free ones are used here.)
TEST_F(WindowsProcessMemoryTest, MissingMemoryIsAFaultNotARefusal) {
  ChildProcess child;
  ASSERT_TRUE(child.started()) << child.error();
  struct Case {
    const char* what;
    uint32_t address;
    size_t size;
  };
  const uint32_t free = child.base() + ChildProcess::kPages * kPageSize;
  for (const Case c : {Case{"never mapped", 0x1000, 4}, Case{"free", free, 4},
                       Case{"runs on into free memory", free - 2, 4}}) {
    SCOPED_TRACE(c.what);
    std::vector<std::byte> buffer(c.size);
    for (const TransferResult result :
         {memory_.Read(static_cast<int32_t>(child.pid()), c.address, buffer),
          memory_.Write(static_cast<int32_t>(child.pid()), c.address, buffer)}) {
      EXPECT_FALSE(result);
      EXPECT_EQ(result.error, EFAULT);
      EXPECT_FALSE(result.accessDenied());
      EXPECT_FALSE(result.processGone());
    }
  }
  // The bytes before the reserved page are the child's own still.
  EXPECT_EQ(child.Bytes(free - 2, 2), Pattern(ChildProcess::kCodePage, kPageSize - 2, 2));
}

// A game that quit reads as gone, both while some handle keeps its process object (it then
// refuses transfers with access denied on Windows) and once no process has its id.
TEST_F(WindowsProcessMemoryTest, AProcessThatEndedIsGoneNotRefused) {
  ChildProcess child;
  ASSERT_TRUE(child.started()) << child.error();
  const int32_t pid = static_cast<int32_t>(child.pid());
  child.Quit();
  std::vector<std::byte> buffer(4);
  const TransferResult read = memory_.Read(pid, child.base(), buffer);
  EXPECT_FALSE(read);
  EXPECT_TRUE(read.processGone()) << read.error;
  const TransferResult write = memory_.Write(pid, child.base(), buffer);
  EXPECT_FALSE(write);
  EXPECT_TRUE(write.processGone()) << write.error;

  // Process ids are multiples of 4: this one is never given out.
  const TransferResult unknown = memory_.Read(0x7FFFFFF1, child.base(), buffer);
  EXPECT_FALSE(unknown);
  EXPECT_TRUE(unknown.processGone()) << unknown.error;
  EXPECT_EQ(
      memory_.ReadRanges(0x7FFFFFF1, std::array{ProcessMemory::ReadRange{child.base(), buffer}}),
      0u);
  EXPECT_EQ(memory_.RegionEnd(0x7FFFFFF1, child.base()), std::nullopt);
}

// This process's handles, from the system's handle list (Wine's GetProcessHandleCount
// answers 0).
std::vector<SYSTEM_HANDLE_ENTRY> OwnHandles() {
  std::vector<std::byte> list(1 << 16);
  ULONG needed = 0;
  NTSTATUS status;
  while ((status = ::NtQuerySystemInformation(static_cast<SYSTEM_INFORMATION_CLASS>(16),
                                              list.data(), static_cast<ULONG>(list.size()),
                                              &needed)) ==
         static_cast<NTSTATUS>(0xC0000004L)) {  // STATUS_INFO_LENGTH_MISMATCH
    list.resize(std::max<size_t>(list.size() * 2, needed));
  }
  std::vector<SYSTEM_HANDLE_ENTRY> own;
  if (status < 0) {
    ADD_FAILURE() << "the handle list cannot be read: " << std::hex << status;
    return own;
  }
  const auto* handles = reinterpret_cast<const SYSTEM_HANDLE_INFORMATION*>(list.data());
  for (ULONG i = 0; i < handles->Count; ++i) {
    if (handles->Handle[i].OwnerPid == ::GetCurrentProcessId()) {
      own.push_back(handles->Handle[i]);
    }
  }
  return own;
}

// How many process handles this process holds with the rights the memory opens a game with
// (as the system records them: Wine widens 0x1F0FFF), or SIZE_MAX when that cannot be told.
size_t OwnGameHandles(DWORD pid) {
  const HANDLE probe = ::OpenProcess(0x1F0FFF, FALSE, pid);
  if (!probe) {
    ADD_FAILURE() << "OpenProcess: " << ::GetLastError();
    return SIZE_MAX;
  }
  std::vector<SYSTEM_HANDLE_ENTRY> handles = OwnHandles();
  ::CloseHandle(probe);
  const auto probed = std::find_if(handles.begin(), handles.end(), [&](const auto& entry) {
    return entry.HandleValue == reinterpret_cast<uintptr_t>(probe);
  });
  if (probed == handles.end()) {
    ADD_FAILURE() << "the probe is not in the handle list";
    return SIZE_MAX;
  }
  return static_cast<size_t>(std::count_if(handles.begin(), handles.end(),
                                           [&](const auto& entry) {
                                             return entry.ObjectType == probed->ObjectType &&
                                                    entry.AccessMask == probed->AccessMask;
                                           })) -
         1;
}

// The game's handle is opened once for all its transfers, and let go when it has ended or
// another game is read: an ended game's object is not kept.
TEST_F(WindowsProcessMemoryTest, HoldsOneHandleForTheGameAndLetsItGoWhenItEnds) {
  ChildProcess first;
  ChildProcess second;
  ASSERT_TRUE(first.started()) << first.error();
  ASSERT_TRUE(second.started()) << second.error();
  const auto held = [&] { return OwnGameHandles(first.pid()); };
  const size_t before = held();
  ASSERT_NE(before, SIZE_MAX);
  std::vector<std::byte> buffer(4);
  for (int transfer = 0; transfer < 3; ++transfer) {
    ASSERT_TRUE(memory_.Read(static_cast<int32_t>(first.pid()), first.base(), buffer));
    ASSERT_TRUE(memory_.Write(static_cast<int32_t>(first.pid()), first.base(), buffer));
  }
  EXPECT_EQ(held(), before + 1);
  ASSERT_TRUE(memory_.Read(static_cast<int32_t>(second.pid()), second.base(), buffer));
  EXPECT_EQ(buffer, Pattern(0, 0, 4));
  EXPECT_EQ(held(), before + 1) << "the first game's handle was not let go";

  second.Quit();
  EXPECT_TRUE(
      memory_.Read(static_cast<int32_t>(second.pid()), second.base(), buffer).processGone());
  EXPECT_EQ(held(), before) << "the ended game's handle is still held";
  // The first game is read again as before.
  ASSERT_TRUE(memory_.Read(static_cast<int32_t>(first.pid()), first.base(), buffer));
  EXPECT_EQ(buffer, Pattern(0, 0, 4));
}

TEST_F(WindowsProcessMemoryTest, ReadRangesReadsUpToTheFirstRangeThatFails) {
  ChildProcess child;
  ASSERT_TRUE(child.started()) << child.error();
  const int32_t pid = static_cast<int32_t>(child.pid());
  const uint32_t base = child.base();
  std::array<std::byte, 4> first{};
  std::array<std::byte, 8> second{};
  std::array<std::byte, 2> third{};
  std::array<std::byte, 4> fourth{};
  const std::array ranges{
      ProcessMemory::ReadRange{base + 10, first},
      ProcessMemory::ReadRange{base + 0x1FFC, second},  // across the read-only and code pages
      ProcessMemory::ReadRange{base + 0x20, {}},        // empty: read whole
      ProcessMemory::ReadRange{base + 0x2FFF, third},   // its second byte is free memory
      ProcessMemory::ReadRange{base + 30, fourth},
  };
  EXPECT_EQ(memory_.ReadRanges(pid, ranges), 3u);
  EXPECT_EQ(std::vector(first.begin(), first.end()), Pattern(0, 10, 4));
  std::vector<std::byte> expected = Pattern(1, 0xFFC, 4);
  const std::vector<std::byte> code = Pattern(2, 0, 4);
  expected.insert(expected.end(), code.begin(), code.end());
  EXPECT_EQ(std::vector(second.begin(), second.end()), expected);
  EXPECT_EQ(fourth, (std::array<std::byte, 4>{}));  // never reached

  EXPECT_EQ(memory_.ReadRanges(pid, std::span(ranges).subspan(0, 3)), 3u);
  EXPECT_EQ(memory_.ReadRanges(pid, std::span(ranges).subspan(4)), 1u);
  EXPECT_EQ(std::vector(fourth.begin(), fourth.end()), Pattern(0, 30, 4));
}

// Ranges near each other, out of order and overlapping, each get their own bytes whether they
// are read together or one by one.
TEST_F(WindowsProcessMemoryTest, ReadRangesNearTogetherGiveEachRangeItsOwnBytes) {
  ChildProcess child;
  ASSERT_TRUE(child.started()) << child.error();
  const int32_t pid = static_cast<int32_t>(child.pid());
  const uint32_t base = child.base();
  struct Wanted {
    size_t page;
    size_t offset;
    size_t size;
  };
  const std::array<Wanted, 5> wanted{
      {{2, 0x100, 16}, {0, 0x8, 4}, {1, 0x5F4, 12}, {0, 0x4, 8}, {2, 0xFF0, 16}}};
  std::array<std::array<std::byte, 16>, 5> buffers{};
  std::vector<ProcessMemory::ReadRange> ranges;
  for (size_t i = 0; i < wanted.size(); ++i) {
    ranges.push_back({base + static_cast<uint32_t>(wanted[i].page * kPageSize + wanted[i].offset),
                      std::span(buffers[i]).first(wanted[i].size)});
  }
  EXPECT_EQ(memory_.ReadRanges(pid, ranges), wanted.size());
  for (size_t i = 0; i < wanted.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(std::vector(buffers[i].begin(), buffers[i].begin() + wanted[i].size),
              Pattern(wanted[i].page, wanted[i].offset, wanted[i].size));
  }
}

// The run of readable regions from an address: regions of any readable protection that
// follow without a gap, up to a page that is not committed or not readable.
TEST_F(WindowsProcessMemoryTest, RegionEndFollowsAdjacentReadableRegions) {
  LowMemory own(7);
  ASSERT_TRUE(own.valid() && own.Commit(0, 5, PAGE_READWRITE));
  // Pages: 0-1 read-write, 2 read-only, 3 no access, 4 read-write, 5-6 reserved.
  ASSERT_TRUE(own.Protect(2, 1, PAGE_READONLY) && own.Protect(3, 1, PAGE_NOACCESS));
  struct Case {
    uint32_t address;
    std::optional<uint64_t> end;
  };
  for (const Case c : {
           Case{own.address(0), own.address(3)},
           Case{own.address(1) + 0x123, own.address(3)},
           Case{own.address(2) + 0xFFF, own.address(3)},
           // The region holding the address counts whatever it allows, as a mapping does on
           // Linux; the readable page after it follows.
           Case{own.address(3), own.address(5)},
           Case{own.address(4), own.address(5)},
           Case{own.address(5), std::nullopt},  // reserved, not committed
           Case{0x1000, std::nullopt},
       }) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(memory_.RegionEnd(kOwnProcess, c.address), c.end);
  }

  ChildProcess child;
  ASSERT_TRUE(child.started()) << child.error();
  // The child's writable, read-only and code pages are one run.
  EXPECT_EQ(memory_.RegionEnd(static_cast<int32_t>(child.pid()), child.base() + 5),
            child.base() + 3 * kPageSize);
}

}  // namespace
}  // namespace vellmora
