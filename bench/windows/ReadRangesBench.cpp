// SPDX-License-Identifier: GPL-3.0-or-later
// What one tick of a lock costs on Windows: one field of each of six records read from
// another process. The backend's gathered read (ReadRanges: one OpenProcess, a
// ReadProcessMemory per range, CloseHandle) next to six separate Reads (a handle each) and
// to bare ReadProcessMemory calls on a handle held open, the least any tool can pay. Under
// Wine every one of these calls is a request to the Wine server.
//
// The target is this program started again with "--target": it keeps the six records below
// 4 GiB, as the game does, until its standard input closes.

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

namespace {

constexpr uint32_t kRecordStride = 0x5f4;  // a party member's record
constexpr int kRecords = 6;

void* Pointer(uint32_t address) {
  return reinterpret_cast<void*>(static_cast<uintptr_t>(address));
}

int RunTarget() {
  for (uint32_t at = 0x10000000; at < 0x7F000000; at += 0x01000000) {
    if (auto* records = static_cast<std::byte*>(
            ::VirtualAlloc(Pointer(at), 0x4000, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE))) {
      std::memset(records, 0x5A, 0x4000);
      std::printf("ready %x\n", at);
      std::fflush(stdout);
      char line[16];
      while (std::fgets(line, sizeof line, stdin)) {
      }
      return 0;
    }
  }
  return 1;
}

struct Target {
  HANDLE process = nullptr;
  HANDLE input = nullptr;
  DWORD pid = 0;
  uint32_t base = 0;
};

bool StartTarget(Target& target) {
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE childIn = nullptr;
  HANDLE childOut = nullptr;
  HANDLE output = nullptr;
  if (!::CreatePipe(&childIn, &target.input, &inherited, 0) ||
      !::CreatePipe(&output, &childOut, &inherited, 0)) {
    return false;
  }
  ::SetHandleInformation(target.input, HANDLE_FLAG_INHERIT, 0);
  ::SetHandleInformation(output, HANDLE_FLAG_INHERIT, 0);
  wchar_t self[MAX_PATH];
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring commandLine = L"\"" + std::wstring(self) + L"\" --target";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = childIn;
  startup.hStdOutput = childOut;
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION info{};
  const bool created = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &startup, &info);
  ::CloseHandle(childIn);
  ::CloseHandle(childOut);
  if (!created) {
    ::CloseHandle(output);
    return false;
  }
  ::CloseHandle(info.hThread);
  target.process = info.hProcess;
  target.pid = info.dwProcessId;
  std::string ready;
  char c = 0;
  DWORD count = 0;
  while (::ReadFile(output, &c, 1, &count, nullptr) && count == 1 && c != '\n') {
    ready += c;
  }
  ::CloseHandle(output);
  unsigned base = 0;
  if (std::sscanf(ready.c_str(), "ready %x", &base) != 1) {
    return false;
  }
  target.base = base;
  return true;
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
  if (argc > 1 && std::strcmp(argv[1], "--target") == 0) {
    return RunTarget();
  }
  Target target;
  if (!StartTarget(target)) {
    std::fprintf(stderr, "cannot start the target process\n");
    return 1;
  }
  const int32_t pid = static_cast<int32_t>(target.pid);
  std::array<int32_t, kRecords> fields{};
  std::array<vellmora::ProcessMemory::ReadRange, kRecords> ranges{};
  for (int i = 0; i < kRecords; ++i) {
    ranges[i] = {target.base + static_cast<uint32_t>(i) * kRecordStride,
                 std::as_writable_bytes(std::span(&fields[i], 1))};
  }
  vellmora::WindowsProcessMemory memory;
  const HANDLE held = ::OpenProcess(0x1F0FFF, FALSE, target.pid);

  struct Figure {
    const char* name;
    std::function<bool()> tick;
  };
  const std::array<Figure, 5> figures{{
      {"ReadRanges, 6 ranges (open, 6 ReadProcessMemory, close)",
       [&] { return memory.ReadRanges(pid, ranges) == kRecords; }},
      {"6 x Read (open, ReadProcessMemory, close each)",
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
         const HANDLE process = ::OpenProcess(0x1F0FFF, FALSE, target.pid);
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
         return ::ReadProcessMemory(held, Pointer(target.base), fields.data(), 4, nullptr) != 0;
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
  ::CloseHandle(target.input);  // the target ends when its input closes
  ::WaitForSingleObject(target.process, 10000);
  ::CloseHandle(target.process);
  return failed == 0 ? 0 : 1;
}
