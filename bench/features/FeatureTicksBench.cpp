// SPDX-License-Identifier: GPL-3.0-or-later
// CPU cost of the pages' timer ticks against the running stand-in (in battle, the party
// draining), and the modifier's CPU share with every refresh and every lock running.
//
// The window is built as the tool builds it, off screen; the session is pointed at the
// stand-in directly, so no display is needed for the ticks themselves.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/AppContext.h"
#include "bench/support/CountingProcessMemory.h"
#include "core/FormTimer.h"
#include "platform/ProcessMemory.h"
#include "platform/SystemPlatform.h"
#include "program/MainWindow.h"
#include "tests/support/SimProcess.h"

namespace {

using vellmora::bench::CountingProcessMemory;
CountingProcessMemory* counting = nullptr;

struct Harness {
  vellmora::test::SimProcess sim;
  std::unique_ptr<vellmora::AppContext> context;
  std::unique_ptr<vellmora::MainWindow> window;
};
Harness* harness = nullptr;

void Tick(benchmark::State& state, vellmora::FormTimer* timer) {
  const int64_t before = counting->transfers;
  for (auto _ : state) {
    emit timer->ticked();
  }
  state.counters["transfers"] = benchmark::Counter(
      static_cast<double>(counting->transfers - before) / static_cast<double>(state.iterations()));
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Every lock and switch on, as a player switches them on (every check box of every page
// clicked; of the switches that exclude each other the last one clicked stays on), every
// refresh running: the share of one core over `seconds`.
void MeasureCpuShareWithEverythingOn(double seconds) {
  vellmora::RefreshTimers& refresh = harness->context->refreshTimers;
  for (vellmora::FormTimer* timer : {&refresh.attributes(), &refresh.roster(), &refresh.battle(),
                                     &refresh.titles(), &refresh.misc()}) {
    timer->setPeriod(1000);
  }
  QTabWidget& pages = harness->window->pages();
  for (int page = 0; page < pages.count(); ++page) {
    pages.setCurrentIndex(page);
  }
  int switches = 0;
  for (int round = 0; round < 2; ++round) {
    for (QCheckBox* box : harness->window->findChildren<QCheckBox*>()) {
      if (box->isEnabled() && !box->isChecked()) {
        box->click();
        switches += box->isChecked() ? 1 : 0;
      }
    }
  }
  int locks = 0;
  for (vellmora::FormTimer* timer : harness->window->findChildren<vellmora::FormTimer*>()) {
    locks += timer->isRunning() && timer->objectName() != QStringLiteral("时钟1") ? 1 : 0;
  }
  locks -= 5;
  const int64_t transfersBefore = counting->transfers;
  const double cpuBefore = CpuSeconds();
  QElapsedTimer wall;
  wall.start();
  QEventLoop loop;  // the window's own loop: asleep between ticks
  QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
  loop.exec();
  const double share = (CpuSeconds() - cpuBefore) / (wall.elapsed() / 1000.0) * 100.0;
  const double transfersPerSecond =
      static_cast<double>(counting->transfers - transfersBefore) / (wall.elapsed() / 1000.0);
  // What one transfer costs on the machine at this moment (it drifts with the machine's load
  // more than anything the modifier does): CPU time of a field read, in a row.
  constexpr int kReads = 20000;
  const double readsBefore = CpuSeconds();
  for (int i = 0; i < kReads; ++i) {
    benchmark::DoNotOptimize(harness->context->memory.ReadInt32(
        harness->context->session.TargetPid, harness->context->session.addresses.BattleAddr));
  }
  const double transferNs = (CpuSeconds() - readsBefore) / kReads * 1e9;
  std::printf(
      "CPU share, %d switches on, %d lock timers and 5 refresh timers running, %.0f s: %.3f %% of "
      "one core, %.0f transfers a second; one transfer %.0f ns of CPU\n",
      switches, locks, seconds, share, transfersPerSecond, transferNs);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> arguments(argv, argv + argc);
  char platformOption[] = "-platform";
  char offscreen[] = "offscreen";
  arguments.insert(arguments.begin() + 1, {platformOption, offscreen});
  int argumentCount = static_cast<int>(arguments.size());
  QApplication application(argumentCount, arguments.data());
  benchmark::Initialize(&argumentCount, arguments.data());

  Harness h;
  harness = &h;
  vellmora::test::SimLaunch launch;
  launch.headless = true;
  launch.arguments = {"--battle", "--drain", "--seed", "7"};
  if (!h.sim.Start(launch)) {
    std::fprintf(stderr, "cannot start vellmora-sim: %s\n", h.sim.error().c_str());
    return 1;
  }
  vellmora::Platform platform = vellmora::CreateSystemPlatform();
  auto countingMemory = std::make_unique<CountingProcessMemory>(std::move(platform.memory));
  counting = countingMemory.get();
  platform.memory = std::move(countingMemory);
  h.context = std::make_unique<vellmora::AppContext>(std::move(platform));
  h.window = std::make_unique<vellmora::MainWindow>(*h.context);
  h.window->BuildAllPages();  // every page's refresh, as once the player has seen them all
  h.window->attachTimer().setPeriod(0);  // the headless stand-in has no window to find
  h.context->session.TargetPid = h.sim.pid();
  h.context->session.addresses.Resolve(h.context->memory, h.sim.pid());

  // All six enemy slots present and alive, so every quick operation has its full work.
  const vellmora::TargetMemory& memory = h.context->memory;
  const uint32_t battle = static_cast<uint32_t>(memory.ReadInt32(h.sim.pid(), 0xC01CE8));
  const uint32_t units =
      static_cast<uint32_t>(memory.ReadInt32(h.sim.pid(), battle + 0x10)) + 0x24c;
  for (uint32_t slot = 5; slot <= 10; ++slot) {
    memory.WriteInt32(h.sim.pid(), units + slot * 0x410 + 4, 5000);  // maximum 精
    memory.WriteInt32(h.sim.pid(), units + slot * 0x410, 5000);      // 精
  }

  vellmora::RefreshTimers& refresh = h.context->refreshTimers;
  benchmark::RegisterBenchmark("时钟2 attribute refresh", Tick, &refresh.attributes());
  benchmark::RegisterBenchmark("时钟6 roster refresh", Tick, &refresh.roster());
  benchmark::RegisterBenchmark("时钟9 battle refresh", Tick, &refresh.battle());
  benchmark::RegisterBenchmark("时钟45 titles refresh", Tick, &refresh.titles());
  // Every other timer of every page: the locks and the automatic switches, named by their
  // group box.
  const std::vector<vellmora::FormTimer*> refreshing = {&refresh.attributes(), &refresh.roster(),
                                                        &refresh.battle(), &refresh.titles(),
                                                        &refresh.misc()};
  for (vellmora::FormTimer* timer : h.window->findChildren<vellmora::FormTimer*>()) {
    if (timer->objectName() == QStringLiteral("时钟1") ||
        std::find(refreshing.begin(), refreshing.end(), timer) != refreshing.end()) {
      continue;
    }
    const QObject* group = timer->parent();
    const std::string name = (group ? group->objectName().toStdString() : std::string("?")) + " " +
                             timer->objectName().toStdString();
    benchmark::RegisterBenchmark(name.c_str(), Tick, timer);
  }
  benchmark::RunSpecifiedBenchmarks();
  MeasureCpuShareWithEverythingOn(10.0);
  benchmark::Shutdown();
  return 0;
}
