// SPDX-License-Identifier: GPL-3.0-or-later
// What one tick of a lock costs on Windows: one field of each of six records read from
// another process. The backend's gathered read (ReadRanges: one ReadProcessMemory of the span
// of ranges this close together, on the game's handle the backend holds) next to six separate
// Reads (on the same handle), to the open and close around each transfer that the game's tools
// always made, and to bare ReadProcessMemory calls on a handle held open, the least any tool
// can pay. Under Wine every one of these calls is a request to the Wine server.
//
// The target is this program started again as the Windows unit tests' child process
// ("--child"): it keeps its pages below 4 GiB, as the game keeps its records, and the six
// records lie in them.

#include <windows.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/windows/WindowsProcessMemory.h"
#include "tests/windows/unit/ChildProcess.h"
#include "tests/windows/unit/LowMemory.h"

namespace {

constexpr uint32_t kRecordStride = 0x5f4;  // a party member's record
constexpr int kRecords = 6;
static_assert((kRecords - 1) * kRecordStride + 4 <=
                  vellmora::test::ChildProcess::kPages * vellmora::test::kPageSize,
              "the records lie in the child's pages");

void* Pointer(uint32_t address) {
  return reinterpret_cast<void*>(static_cast<uintptr_t>(address));
}

// Nanoseconds per tick: the median of a number of rounds, each the mean of many ticks.
double NanosecondsPerTick(const std::function<bool()>& tick) {
  constexpr int kRounds = 9;
  constexpr int kTicksPerRound = 100;
  std::vector<double> rounds;
  for (int round = 0; round < kRounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kTicksPerRound; ++i) {
      if (!tick()) {
        return -1;
      }
    }
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    rounds.push_back(took.count() / kTicksPerRound);
  }
  std::nth_element(rounds.begin(), rounds.begin() + kRounds / 2, rounds.end());
  return rounds[kRounds / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--child") == 0) {
    return vellmora::test::RunChild();
  }
  vellmora::test::ChildProcess target;
  if (!target.started()) {
    std::fprintf(stderr, "cannot start the target process: %s\n", target.error().c_str());
    return 1;
  }
  const int32_t pid = static_cast<int32_t>(target.pid());
  std::array<int32_t, kRecords> fields{};
  std::array<vellmora::ProcessMemory::ReadRange, kRecords> ranges{};
  for (int i = 0; i < kRecords; ++i) {
    ranges[i] = {target.base() + static_cast<uint32_t>(i) * kRecordStride,
                 std::as_writable_bytes(std::span(&fields[i], 1))};
  }
  vellmora::WindowsProcessMemory memory;
  const HANDLE held = ::OpenProcess(0x1F0FFF, FALSE, target.pid());

  struct Figure {
    const char* name;
    std::function<bool()> tick;
  };
  const std::array<Figure, 5> figures{{
      {"ReadRanges, 6 ranges (their span in one ReadProcessMemory)",
       [&] { return memory.ReadRanges(pid, ranges) == kRecords; }},
      {"6 x Read (a ReadProcessMemory each)",
       [&] {
         for (const auto& range : ranges) {
           if (!memory.Read(pid, range.address, range.out)) {
             return false;
           }
         }
         return true;
       }},
      {"bare: OpenProcess, 6 ReadProcessMemory, CloseHandle",
       [&] {
         const HANDLE process = ::OpenProcess(0x1F0FFF, FALSE, target.pid());
         bool ok = process != nullptr;
         for (const auto& range : ranges) {
           ok = ok && ::ReadProcessMemory(process, Pointer(range.address), range.out.data(),
                                          range.out.size(), nullptr);
         }
         ::CloseHandle(process);
         return ok;
       }},
      {"bare: 6 ReadProcessMemory on a handle held open",
       [&] {
         bool ok = true;
         for (const auto& range : ranges) {
           ok = ok && ::ReadProcessMemory(held, Pointer(range.address), range.out.data(),
                                          range.out.size(), nullptr);
         }
         return ok;
       }},
      {"bare: 1 ReadProcessMemory of 4 bytes on a handle held open",
       [&] {
         return ::ReadProcessMemory(held, Pointer(target.base()), fields.data(), 4, nullptr) != 0;
       }},
  }};
  int failed = 0;
  std::printf("one tick: a field of each of %d records of another process\n", kRecords);
  for (const Figure& figure : figures) {
    const double nanoseconds = NanosecondsPerTick(figure.tick);
    if (nanoseconds < 0) {
      std::printf("%-62s failed\n", figure.name);
      ++failed;
    } else {
      std::printf("%-62s %9.1f us\n", figure.name, nanoseconds / 1000);
    }
  }
  ::CloseHandle(held);
  target.Quit();
  return failed == 0 ? 0 : 1;
}
