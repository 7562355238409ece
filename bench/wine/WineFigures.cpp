// SPDX-License-Identifier: GPL-3.0-or-later
// The modifier's figures against the stand-in under Wine (docs/PERFORMANCE.md, "Under Wine"):
//   1. the time from the Wine program's window appearing to the status "VellmoraV1.2版运行中",
//      over several starts;
//   2. the CPU share of the whole window with every switch and lock on, attached to the Wine
//      stand-in in battle with its window in front.
// Run under xvfb-run after the tests' prefix exists (ctest -R '^wine.prefix$'):
//   build/bench/wine/vellmora_wine_figures [starts] [seconds]

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QThreadPool>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/AppContext.h"
#include "bench/support/EverythingOn.h"
#include "bench/support/StandInRun.h"
#include "platform/SystemPlatform.h"
#include "program/MainWindow.h"
#include "tests/e2e/E2ESupport.h"
#include "tests/support/ResourceUse.h"
#include "tests/support/SimProcess.h"
#include "tests/wine/WineRuntime.h"

namespace vellmora {
namespace {

const QString kAttached = QStringLiteral("VellmoraV1.2版运行中");
const QString kWaiting = QStringLiteral("等待游戏运行");

bool GameWindowShown(AppContext& context, pid_t pid) {
  for (const WindowEntry& window : context.discovery.ListVisibleWindows()) {
    if (window.processId == static_cast<uint32_t>(pid)) {
      return true;
    }
  }
  return false;
}

int Run(int starts, int seconds) {
  const test::WineRuntime& wine = test::WineRuntime::Here();
  if (!wine.missing.empty()) {
    std::fprintf(stderr, "cannot measure: %s\n", wine.missing.c_str());
    return 1;
  }
  if (!wine.note.empty()) {
    std::printf("%s\n", wine.note.c_str());
  }
  AppContext context{CreateSystemPlatform()};
  MainWindow window{context};
  window.show();
  auto* status = window.findChild<QLabel*>(QStringLiteral("透明标签13"));

  // 1. Window to attached, each start with the modifier waiting.
  std::vector<double> attachMs;
  for (int start = 0; start < starts; ++start) {
    // Started through Qt so that the modifier's event loop runs all along, as it does for a
    // player: the attach tick keeps its own pace.
    const test::SimLaunch launch = wine.Launch({});
    QProcess game;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const std::string& entry : launch.environment) {
      const std::size_t equals = entry.find('=');
      environment.insert(QString::fromStdString(entry.substr(0, equals)),
                         QString::fromStdString(entry.substr(equals + 1)));
    }
    game.setProcessEnvironment(environment);
    QStringList arguments;
    for (const std::string& argument : launch.arguments) {
      arguments << QString::fromStdString(argument);
    }
    game.start(QString::fromStdString(launch.executable), arguments);
    if (!game.waitForStarted(10000)) {
      std::fprintf(stderr, "the stand-in did not start: %s\n",
                   game.errorString().toStdString().c_str());
      return 1;
    }
    QElapsedTimer clock;
    clock.start();
    if (!test::WaitUntil(
            [&] { return GameWindowShown(context, static_cast<pid_t>(game.processId())); },
            60000)) {
      std::fprintf(stderr, "no window of the stand-in within 60 s\n");
      return 1;
    }
    const qint64 shown = clock.nsecsElapsed();
    if (!test::WaitUntil([&] { return status->text() == kAttached; }, 10000)) {
      std::fprintf(stderr, "not attached within 10 s of the window: %s\n",
                   status->text().toStdString().c_str());
      return 1;
    }
    attachMs.push_back(static_cast<double>(clock.nsecsElapsed() - shown) / 1e6);
    std::printf("start %d: window after %.0f ms, attached %.0f ms after the window\n", start + 1,
                static_cast<double>(shown) / 1e6, attachMs.back());
    game.kill();
    game.waitForFinished(10000);
    test::WaitUntil([&] { return status->text() == kWaiting; }, 10000);
  }
  std::vector<double> sorted = attachMs;
  std::sort(sorted.begin(), sorted.end());
  if (!sorted.empty()) {
    std::printf("window to attached: median %.0f ms, %.0f to %.0f ms over %zu starts\n",
                sorted[sorted.size() / 2], sorted.front(), sorted.back(), sorted.size());
  }

  // 2. Everything on, the Wine game in front, the tool's own event loop for `seconds`.
  test::SimProcess game;
  std::string error;
  if (!bench::AttachWithTheGameInFront(context, window, game,
                                       wine.Launch(bench::EverythingOnGameOptions()), error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const int switchedOn = bench::SwitchEverythingOn(window);
  test::RunLikeTheTool(5000);  // the switches' sounds end, the timers settle
  QThreadPool::globalInstance()->waitForDone();
  const test::ResourceUse before = test::SampleOwnResourceUse();
  QElapsedTimer wall;
  wall.start();
  test::RunLikeTheTool(seconds * 1000);
  const test::ResourceUse after = test::SampleOwnResourceUse();
  const double share =
      (after.cpuSeconds - before.cpuSeconds) / (static_cast<double>(wall.elapsed()) / 1000.0) * 100;
  std::printf("%d switches on, %d s attached to the Wine stand-in (%s): CPU %.3f %% of one core\n",
              switchedOn, seconds, bench::ShowsAttached(window) ? "attached" : "NOT attached",
              share);
  return 0;
}

}  // namespace
}  // namespace vellmora

int main(int argc, char* argv[]) {
  const int starts = argc > 1 ? std::atoi(argv[1]) : 7;
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 60;
  std::vector<char*> arguments(argv, argv + 1);
  char platformOption[] = "-platform";
  char offscreen[] = "offscreen";
  arguments.insert(arguments.end(), {platformOption, offscreen});
  int argumentCount = static_cast<int>(arguments.size());
  QApplication application(argumentCount, arguments.data());
  return vellmora::Run(std::max(1, starts), std::max(1, seconds));
}
