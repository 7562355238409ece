// How fast a hotkey press reaches its handler, and what the poll costs while
// nothing is pressed. Runs on an X display (xvfb-run); see run_hotkey_bench.sh.
//
//   latency: a key press made through XTest on a connection of its own, to the
//            bound check box's clicked handler running, over many presses at
//            random moments of the 10 ms poll;
//   idle:    the process's CPU time (getrusage) while the event loop runs with
//            all 85 hotkeys registered and no key down, next to the same wait
//            before any hotkey exists (no poll);
//   poll:    the cost of one poll tick (one XQueryKeymap and the walk over the
//            85 records) called in a tight loop.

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
  int presses = 300;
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
  const size_t index = std::min(values.size() - 1, size_t(fraction * double(values.size() - 1) + 0.5));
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

int Run(const Options& options) {
  LinuxKeyboard keyboard;  // what the engine reads
  LinuxKeyboard player;    // the player's hands: XTest on a connection of its own
  if (!keyboard.hasDisplay() || !player.canSend()) {
    std::fprintf(stderr, "needs an X display with XTest (run under xvfb-run)\n");
    return 2;
  }
  TableWindow window;
  WidgetControlClicker clicker(window.root());
  HotkeyEngine engine(keyboard);

  const double idleWithoutPoll = IdleCpuPercent(options.idleSeconds);
  RegisterHotkeyTable(engine, clicker);
  const double idleWithPoll = IdleCpuPercent(options.idleSeconds);

  // Latency: Alt stays held, F1 goes down at a random moment of the poll period.
  QAbstractButton* lockBox = window.control(u"选择框98");
  QEventLoop handlerRan;
  Clock::time_point handled;
  QObject::connect(lockBox, &QAbstractButton::clicked, &handlerRan, [&] {
    handled = Clock::now();
    handlerRan.quit();
  });
  QTimer timeout;
  timeout.setSingleShot(true);
  QObject::connect(&timeout, &QTimer::timeout, &handlerRan, [&] { handlerRan.exit(1); });

  std::mt19937 random(12345);
  std::uniform_int_distribution<int> pauseMs(0, 2 * HotkeyEngine::kPollPeriodMs);
  std::vector<double> latenciesMs;
  int missed = 0;
  player.SendKeyEvent(VirtualKey::Alt, 0, false, true);
  WaitPumping(3 * HotkeyEngine::kPollPeriodMs);
  for (int press = 0; press < options.presses; ++press) {
    WaitPumping(pauseMs(random));
    const Clock::time_point pressed = Clock::now();
    player.SendKeyEvent(VirtualKey::F(1), 0, true, true);
    timeout.start(1000);
    if (handlerRan.exec() == 0) {
      latenciesMs.push_back(std::chrono::duration<double, std::milli>(handled - pressed).count());
    } else {
      ++missed;
    }
    timeout.stop();
    player.SendKeyEvent(VirtualKey::F(1), 0, true, false);
    WaitPumping(3 * HotkeyEngine::kPollPeriodMs);  // the poll sees the key up
  }
  player.SendKeyEvent(VirtualKey::Alt, 0, false, false);

  // One poll tick, called directly.
  engine.UnregisterHotkey(0);
  RegisterHotkeyTable(engine, clicker);
  const double pollCpuBefore = CpuSeconds();
  const Clock::time_point pollStart = Clock::now();
  for (int call = 0; call < options.pollCalls; ++call) {
    engine.PollHotkeys();
  }
  const double pollWallUs = Microseconds(Clock::now() - pollStart).count() / options.pollCalls;
  const double pollCpuUs = (CpuSeconds() - pollCpuBefore) * 1e6 / options.pollCalls;

  if (latenciesMs.empty()) {
    std::fprintf(stderr, "no press reached its handler\n");
    return 1;
  }
  std::printf("presses %zu (missed %d)\n", latenciesMs.size(), missed);
  std::printf("latency ms: median %.2f  p99 %.2f  max %.2f  min %.2f\n",
              Percentile(latenciesMs, 0.5), Percentile(latenciesMs, 0.99),
              Percentile(latenciesMs, 1.0), Percentile(latenciesMs, 0.0));
  std::printf("idle cpu %% of one core over %d s: with 85 hotkeys polling %.3f, no poll %.3f\n",
              options.idleSeconds, idleWithPoll, idleWithoutPoll);
  std::printf("one poll tick us: wall %.1f  cpu %.1f\n", pollWallUs, pollCpuUs);
  return missed == 0 ? 0 : 1;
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
