// SPDX-License-Identifier: GPL-3.0-or-later
// One tick of the hotkey poll on the Windows keyboard, with the tool's 85 combinations on and
// no key down, in two ways in the same run, round by round in turn:
//   table keys: the poll as it is, one GetAsyncKeyState for each key of a switched-on
//               combination and for the four modifiers;
//   all 255:    the same poll reading every virtual key, as it read them before.
// On its own timer the poll of before ticks every 10 ms; the poll as it is runs a tick only
// when the keyboard's hook has told of a key change (or a combination is switched on with keys
// held).
// Under Wine every GetAsyncKeyState is a call into Wine's user32 and, when its cached state is
// older than Wine's limit, a request to the Wine server, which the server's CPU pays for. With
// --server-pid PID (the prefix's wineserver, bench/hotkeys/windows_poll_tick.sh finds it) that
// CPU is read too, from the server's /proc entry through Wine's Z: drive.
// Then the poll on its own 10 ms timer for --paced-seconds each way, with no key down and with W
// held (a key no combination uses), next to the event loop with no poll.
//   vellmora_windows_poll_tick_bench.exe [--ticks N] [--rounds N] [--paced-seconds N]
//                                        [--server-pid PID]

#include <windows.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/ProcStat.h"
#include "hotkeys/HotkeyEngine.h"
#include "hotkeys/HotkeyTable.h"
#include "platform/windows/WindowsKeyboard.h"

namespace vellmora {
namespace {

using Clock = std::chrono::steady_clock;

// The Windows keyboard as the poll had it before: read whole whatever the poll asks for.
class EveryKey final : public Keyboard {
 public:
  explicit EveryKey(WindowsKeyboard& keyboard) : keyboard_(keyboard) {}
  bool IsKeyDown(int virtualKey) override { return keyboard_.IsKeyDown(virtualKey); }
  KeyStates ReadKeyStates() override { return keyboard_.ReadKeyStates(); }
  KeyStates ReadKeys(const KeyStates&) override { return keyboard_.ReadKeyStates(); }
  // Nor could it tell key changes: it polled on every tick.
  bool NotifyKeyChanges(std::function<void()>) override { return false; }
  void SendKeyEvent(int virtualKey, uint8_t scanCode, bool extended, bool down) override {
    keyboard_.SendKeyEvent(virtualKey, scanCode, extended, down);
  }
  uint32_t CharacterOfKey(int virtualKey) override { return keyboard_.CharacterOfKey(virtualKey); }
  uint8_t ScanCodeOfKey(int virtualKey) override { return keyboard_.ScanCodeOfKey(virtualKey); }

 private:
  WindowsKeyboard& keyboard_;
};

double ProcessCpuSeconds() {
  FILETIME created{}, exited{}, kernel{}, user{};
  ::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user);
  const auto seconds = [](const FILETIME& time) {
    return static_cast<double>((static_cast<uint64_t>(time.dwHighDateTime) << 32) |
                               time.dwLowDateTime) /
           1e7;
  };
  return seconds(kernel) + seconds(user);
}

// The Wine server's user and system time, from its /proc/PID/stat (fields 14 and 15, in clock
// ticks of 10 ms).
std::optional<double> ServerCpuSeconds(int serverPid) {
  if (serverPid <= 0) {
    return std::nullopt;
  }
  const std::optional<double> ticks =
      bench::StatCpuTicks("Z:\\proc\\" + std::to_string(serverPid) + "\\stat");
  if (!ticks) {
    return std::nullopt;
  }
  return *ticks / 100.0;
}

struct Figures {
  std::vector<double> wallUs;
  std::vector<double> cpuUs;
  std::vector<double> serverUs;
};

double Median(std::vector<double> values) {
  if (values.empty()) {
    return -1;
  }
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void Round(HotkeyEngine& engine, int ticks, int serverPid, Figures& figures) {
  const std::optional<double> serverBefore = ServerCpuSeconds(serverPid);
  const double cpuBefore = ProcessCpuSeconds();
  const Clock::time_point start = Clock::now();
  for (int tick = 0; tick < ticks; ++tick) {
    engine.PollHotkeys();
  }
  const double wall = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
  figures.wallUs.push_back(wall / ticks);
  figures.cpuUs.push_back((ProcessCpuSeconds() - cpuBefore) * 1e6 / ticks);
  const std::optional<double> serverAfter = ServerCpuSeconds(serverPid);
  if (serverBefore && serverAfter) {
    figures.serverUs.push_back((*serverAfter - *serverBefore) * 1e6 / ticks);
  }
}

// The poll as the tool runs it, on its own 10 ms timer, for `seconds` of the event loop with
// `held` down (0: no key): the process's and the Wine server's CPU as a share of one core.
// With `keyboard` null no engine runs: the floor of the event loop.
struct Shares {
  double process = 0;
  double server = -1;
};

Shares Paced(Keyboard* keyboard, int seconds, int held, int serverPid) {
  std::optional<HotkeyEngine> engine;
  if (keyboard) {
    engine.emplace(*keyboard);
    for (const HotkeyBinding& row : HotkeyTable()) {
      engine->RegisterHotkey([](int32_t) {}, row.key, row.modifiers);
    }
  }
  if (held != 0) {
    ::keybd_event(static_cast<BYTE>(held), 0, 0, 0);
  }
  QEventLoop loop;
  QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
  const std::optional<double> serverBefore = ServerCpuSeconds(serverPid);
  const double cpuBefore = ProcessCpuSeconds();
  const Clock::time_point start = Clock::now();
  loop.exec();
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  Shares shares;
  shares.process = (ProcessCpuSeconds() - cpuBefore) / wall * 100;
  const std::optional<double> serverAfter = ServerCpuSeconds(serverPid);
  if (serverBefore && serverAfter) {
    shares.server = (*serverAfter - *serverBefore) / wall * 100;
  }
  if (held != 0) {
    ::keybd_event(static_cast<BYTE>(held), 0, KEYEVENTF_KEYUP, 0);
  }
  return shares;
}

}  // namespace
}  // namespace vellmora

int main(int argc, char* argv[]) {
  using namespace vellmora;
  int ticks = 5000;
  int rounds = 7;
  int serverPid = 0;
  int pacedSeconds = 10;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--ticks") == 0) {
      ticks = std::max(1, std::atoi(argv[i + 1]));
    } else if (std::strcmp(argv[i], "--rounds") == 0) {
      rounds = std::max(1, std::atoi(argv[i + 1]));
    } else if (std::strcmp(argv[i], "--paced-seconds") == 0) {
      pacedSeconds = std::max(1, std::atoi(argv[i + 1]));
    } else if (std::strcmp(argv[i], "--server-pid") == 0) {
      serverPid = std::atoi(argv[i + 1]);
    }
  }
  QCoreApplication application(argc, argv);
  WindowsKeyboard keyboard;
  EveryKey everyKey(keyboard);
  HotkeyEngine tableKeys(keyboard);
  HotkeyEngine allKeys(everyKey);
  for (const HotkeyBinding& row : HotkeyTable()) {
    tableKeys.RegisterHotkey([](int32_t) {}, row.key, row.modifiers);
    allKeys.RegisterHotkey([](int32_t) {}, row.key, row.modifiers);
  }
  if (serverPid > 0 && !ServerCpuSeconds(serverPid)) {
    std::fprintf(stderr, "cannot read the Wine server's CPU (pid %d)\n", serverPid);
    return 1;
  }

  Figures table;
  Figures all;
  for (int round = 0; round < rounds; ++round) {
    Round(allKeys, ticks, serverPid, all);
    Round(tableKeys, ticks, serverPid, table);
  }
  std::printf("one poll tick, 85 combinations on, no key down; medians of %d rounds of %d ticks\n",
              rounds, ticks);
  std::printf("%-34s %12s %12s %12s %16s\n", "", "keys read", "wall us", "cpu us",
              "Wine server us");
  const auto line = [&](const char* name, size_t keys, const Figures& figures) {
    std::printf("%-34s %12zu %12.2f %12.2f %16.2f\n", name, keys, Median(figures.wallUs),
                Median(figures.cpuUs), Median(figures.serverUs));
  };
  line("before: all 255 keys", 255, all);
  line("after: the table's keys, modifiers", tableKeys.keysPolled().count(), table);
  // The tight loop asks the server little: Wine answers a key that is up from its copy of the
  // key states while that copy is younger than 50 ms. At the poll's own pace it is older more
  // often, and a key held down is asked of the server on every read.
  allKeys.UnregisterHotkey(0);
  tableKeys.UnregisterHotkey(0);
  std::printf("\nthe poll on its 10 ms timer, %d s each, %% of one core (process / Wine server)\n",
              pacedSeconds);
  const Shares floor = Paced(nullptr, pacedSeconds, 0, serverPid);
  std::printf("%-44s %8.3f / %8.3f\n", "no poll (the event loop alone)", floor.process,
              floor.server);
  for (const int held : {0, static_cast<int>('W')}) {
    const Shares before = Paced(&everyKey, pacedSeconds, held, serverPid);
    const Shares after = Paced(&keyboard, pacedSeconds, held, serverPid);
    const char* keys = held ? "W held (no hotkey's key)" : "no key down";
    std::printf("before: all 255 keys, %-22s %8.3f / %8.3f\n", keys, before.process, before.server);
    std::printf("after: the table's keys, %-19s %8.3f / %8.3f\n", keys, after.process,
                after.server);
  }
  return 0;
}
