// SPDX-License-Identifier: GPL-3.0-or-later
// How fast a hotkey press reaches its handler, and what the poll costs while
// nothing is pressed. Runs on an X display (xvfb-run); see run_hotkey_bench.sh.
//
//   latency: a key press made through XTest on a connection of its own, to the
//            bound check box's clicked handler running, over many presses at
//            random moments of the 10 ms poll;
//   idle:    the process's CPU time (getrusage) while the event loop runs with
//            all 85 hotkeys registered and no key down, and with W held down,
//            next to the same wait before any hotkey exists (no poll) and with
//            a bare 10 ms timer;
//   poll:    the cost of one poll tick (one read of the keys and the walk over
//            the 85 records) called in a tight loop.
// Each is measured with the key state kept from raw key events (the default)
// and with a keymap query on every poll.

#include <sys/resource.h>

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "hotkeys/ControlClicker.h"
#include "hotkeys/HotkeyEngine.h"
#include "hotkeys/HotkeyTable.h"
#include "hotkeys/WaitPumping.h"
#include "platform/linux/keyboard/LinuxKeyboard.h"

namespace vellmora {
namespace {

using Clock = std::chrono::steady_clock;
using Microseconds = std::chrono::duration<double, std::micro>;

struct Options {
  int presses = 250;
  int idleSeconds = 10;
  int pollCalls = 2000;
};

Options ParseOptions(int argc, char* argv[]) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const int value = std::atoi(argv[i + 1]);
    if (name == "--presses") {
      options.presses = value;
    } else if (name == "--idle-seconds") {
      options.idleSeconds = value;
    } else if (name == "--poll-calls") {
      options.pollCalls = value;
    }
  }
  return options;
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Percent of one core the process used while the event loop ran for `seconds`.
double IdleCpuPercent(int seconds) {
  const double cpuBefore = CpuSeconds();
  const Clock::time_point start = Clock::now();
  WaitPumping(seconds, WaitUnit::Seconds);
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  return 100.0 * (CpuSeconds() - cpuBefore) / wall;
}

double Percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  const size_t index =
      std::min(values.size() - 1, size_t(fraction * double(values.size() - 1) + 0.5));
  return values[index];
}

// A window holding a control for every row, as the tool's window does.
class TableWindow {
 public:
  TableWindow() {
    for (const HotkeyBinding& row : HotkeyTable()) {
      QAbstractButton* control = row.control.startsWith(u"选择框")
                                     ? static_cast<QAbstractButton*>(new QCheckBox(&root_))
                                     : new QPushButton(&root_);
      control->setObjectName(row.control.toString());
    }
  }
  QWidget& root() { return root_; }
  QAbstractButton* control(QStringView name) {
    return root_.findChild<QAbstractButton*>(name.toString());
  }

 private:
  QWidget root_;
};

struct Latency {
  std::vector<double> milliseconds;
  int missed = 0;
};

// How the player's hand comes to Alt+F1.
enum class Chord {
  AltHeld,   // Alt stays down all along; F1 goes down at a random moment
  FromRest,  // every key up first (no tick due); Alt, then F1 30 to 80 ms later
};

// The time from F1 going down (through XTest) until the bound check box's
// clicked handler starts, press after press.
Latency MeasureLatency(LinuxKeyboard& player, HotkeyEngine& engine, QAbstractButton& lockBox,
                       Chord chord, bool waitForRest, int presses) {
  QEventLoop handlerRan;
  Clock::time_point handled;
  QObject::connect(&lockBox, &QAbstractButton::clicked, &handlerRan, [&] {
    handled = Clock::now();
    handlerRan.quit();
  });
  QTimer timeout;
  timeout.setSingleShot(true);
  QObject::connect(&timeout, &QTimer::timeout, &handlerRan, [&] { handlerRan.exit(1); });

  std::mt19937 random(12345);
  std::uniform_int_distribution<int> pauseMs(0, 2 * HotkeyEngine::kPollPeriodMs);
  std::uniform_int_distribution<int> chordGapMs(30, 80);
  Latency latency;
  if (chord == Chord::AltHeld) {
    player.SendKeyEvent(VirtualKey::Alt, 0, false, true);
  }
  WaitPumping(3 * HotkeyEngine::kPollPeriodMs);
  for (int press = 0; press < presses; ++press) {
    if (chord == Chord::FromRest) {
      for (int waited = 0; waitForRest && engine.isPolling() && waited < 100; ++waited) {
        WaitPumping(HotkeyEngine::kPollPeriodMs);
      }
      player.SendKeyEvent(VirtualKey::Alt, 0, false, true);
      WaitPumping(chordGapMs(random));
    } else {
      WaitPumping(pauseMs(random));
    }
    const Clock::time_point pressed = Clock::now();
    player.SendKeyEvent(VirtualKey::F(1), 0, true, true);
    timeout.start(1000);
    if (handlerRan.exec() == 0) {
      latency.milliseconds.push_back(
          std::chrono::duration<double, std::milli>(handled - pressed).count());
    } else {
      ++latency.missed;
    }
    timeout.stop();
    player.SendKeyEvent(VirtualKey::F(1), 0, true, false);
    if (chord == Chord::FromRest) {
      player.SendKeyEvent(VirtualKey::Alt, 0, false, false);
    }
    WaitPumping(3 * HotkeyEngine::kPollPeriodMs);  // the poll sees the keys up
  }
  if (chord == Chord::AltHeld) {
    player.SendKeyEvent(VirtualKey::Alt, 0, false, false);
  }
  WaitPumping(3 * HotkeyEngine::kPollPeriodMs);
  return latency;
}

// Wall and CPU microseconds of one poll tick, called in a tight loop.
std::pair<double, double> MeasurePollTick(HotkeyEngine& engine, int calls) {
  const double cpuBefore = CpuSeconds();
  const Clock::time_point start = Clock::now();
  for (int call = 0; call < calls; ++call) {
    engine.PollHotkeys();
  }
  const double wallUs = Microseconds(Clock::now() - start).count() / calls;
  return {wallUs, (CpuSeconds() - cpuBefore) * 1e6 / calls};
}

int Run(const Options& options) {
  LinuxKeyboard player;  // the player's hands: XTest on a connection of its own
  if (!player.canSend()) {
    std::fprintf(stderr, "needs an X display with XTest (run under xvfb-run)\n");
    return 2;
  }
  TableWindow window;
  WidgetControlClicker clicker(window.root());
  QAbstractButton* lockBox = window.control(u"选择框98");

  std::printf("idle cpu %% of one core, %d s, no hotkey registered (no poll): %.3f\n",
              options.idleSeconds, IdleCpuPercent(options.idleSeconds));
  {
    // The floor of any poll that ticks for good: a 10 ms timer with an empty slot.
    QTimer bareTimer;
    QObject::connect(&bareTimer, &QTimer::timeout, &bareTimer, [] {});
    bareTimer.start(HotkeyEngine::kPollPeriodMs);
    std::printf("idle cpu %% of one core, %d s, a bare 10 ms Qt timer: %.3f\n", options.idleSeconds,
                IdleCpuPercent(options.idleSeconds));
  }
  int failures = 0;
  for (const auto source :
       {LinuxKeyboard::StateSource::KeyEvents, LinuxKeyboard::StateSource::KeymapQuery}) {
    LinuxKeyboard keyboard(nullptr, source);
    if (keyboard.stateSource() != source) {
      std::fprintf(stderr, "the display offers no XInput 2.1 key events\n");
      return 2;
    }
    HotkeyEngine engine(keyboard);
    RegisterHotkeyTable(engine, clicker);
    const double idle = IdleCpuPercent(options.idleSeconds);
    // The player walks in the game: a key that is no hotkey stays down.
    player.SendKeyEvent('W', 0, false, true);
    const double keyHeld = IdleCpuPercent(options.idleSeconds);
    player.SendKeyEvent('W', 0, false, false);
    WaitPumping(3 * HotkeyEngine::kPollPeriodMs);
    const bool rests = source == LinuxKeyboard::StateSource::KeyEvents;
    const Latency altHeld =
        MeasureLatency(player, engine, *lockBox, Chord::AltHeld, rests, options.presses);
    const Latency fromRest =
        MeasureLatency(player, engine, *lockBox, Chord::FromRest, rests, options.presses);
    const auto [tickWallUs, tickCpuUs] = MeasurePollTick(engine, options.pollCalls);

    std::printf("\nkey state from %s\n", source == LinuxKeyboard::StateSource::KeyEvents
                                             ? "XInput 2 raw key events"
                                             : "XQueryKeymap on every poll");
    std::printf("  idle cpu %% of one core, %d s, 85 hotkeys registered: %.3f\n",
                options.idleSeconds, idle);
    std::printf("  the same with W held down: %.3f\n", keyHeld);
    for (const auto& [name, latency] : {std::pair{"Alt held, F1 pressed", &altHeld},
                                        std::pair{"from rest, Alt then F1", &fromRest}}) {
      if (latency->milliseconds.empty()) {
        std::printf("  %s: no press reached its handler\n", name);
        ++failures;
        continue;
      }
      const std::vector<double>& ms = latency->milliseconds;
      std::printf("  %s: presses %zu (missed %d), latency ms median %.2f  p99 %.2f  max %.2f\n",
                  name, ms.size(), latency->missed, Percentile(ms, 0.5), Percentile(ms, 0.99),
                  Percentile(ms, 1.0));
      failures += latency->missed > 0 ? 1 : 0;
    }
    std::printf("  one poll tick us: wall %.1f  cpu %.1f\n", tickWallUs, tickCpuUs);
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace
}  // namespace vellmora

int main(int argc, char* argv[]) {
  // Widgets off screen; only the keyboard needs the display.
  std::vector<char*> arguments(argv, argv + argc);
  char platformOption[] = "-platform";
  char offscreen[] = "offscreen";
  arguments.insert(arguments.begin() + 1, {platformOption, offscreen});
  int argumentCount = static_cast<int>(arguments.size());
  QApplication application(argumentCount, arguments.data());
  return vellmora::Run(vellmora::ParseOptions(argc, argv));
}
