// SPDX-License-Identifier: GPL-3.0-or-later
// vellmora-sim: a stand-in for Vellmora QRX7A v1.2. It lays out the game's memory at the game's
// fixed addresses, keeps it living (play time, battle mode) and shows the game's window, so the
// modifier can be run and tested without the game.

#include <sys/prctl.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "FixedMappings.h"
#include "GameLayout.h"
#include "GameMemory.h"
#include "GameWorld.h"
#include "QtGameTextDecoder.h"
#include "SimCommandLine.h"
#include "SimWindow.h"
#include "TerminationWatcher.h"
#include "WorldClock.h"

namespace {

constexpr int kExitMemoryTaken = 2;
// The Linux window's own option: the window class Wine gives the game.
constexpr char kWineOption[] = "wine";

void AnnounceReady() {
  std::printf("vellmora-sim ready pid=%d\n", static_cast<int>(getpid()));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  vellmora::sim::TerminationWatcher::BlockTerminationSignals();
  // Lets the modifier (not our parent) read this process under Yama ptrace_scope 1. Without
  // Yama the call fails, and nothing needs it.
  prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);

  // The game's systems offer their own switches before the command line is read.
  std::vector<std::unique_ptr<vellmora::sim::GameSystem>> systems =
      vellmora::sim::CreateGameSystems();
  const vellmora::sim::ProgramOptions program{
      "vellmora-sim",
      VELLMORA_VERSION,
      "Stand-in for Vellmora QRX7A v1.2: the game's memory at its fixed addresses, a living "
      "clock and battle mode, and the game's window.",
      {{kWineOption,
        "Show the window class the game has under Wine (qrx7a.exe) instead of its own; the "
        "title stays (key W in the window switches)."}},
      vellmora::sim::SwitchesOf(systems)};
  // Read before any application object exists, because --headless decides which one to make.
  const vellmora::sim::CommandLineResult commandLine = vellmora::sim::ParseCommandLine(
      program, std::vector<std::string>(argv + 1, argv + argc), std::random_device{}());
  std::fputs(commandLine.output.c_str(), stdout);
  std::fputs(commandLine.error.c_str(), stderr);
  if (!commandLine.options) {
    return commandLine.exit_code;
  }
  const vellmora::sim::SimOptions& options = *commandLine.options;

  // The memory comes first: a taken address is fatal, before any display is opened.
  std::string error;
  std::vector<vellmora::sim::MemoryRegion> regions(vellmora::sim::kGameRegions.begin(),
                                                   vellmora::sim::kGameRegions.end());
  regions.push_back(vellmora::sim::kLinuxHeapRegion);
  const std::unique_ptr<vellmora::sim::FixedMappings> mappings =
      vellmora::sim::FixedMappings::Map(regions, error);
  if (!mappings) {
    std::fprintf(stderr, "vellmora-sim: %s\n", error.c_str());
    return kExitMemoryTaken;
  }
  vellmora::sim::GameMemory memory(vellmora::sim::kGameRegions, vellmora::sim::kLinuxHeapRegion);
  const vellmora::sim::QtGameTextDecoder decoder;
  vellmora::sim::GameWorld world(memory, options.world, decoder, std::move(systems));
  // The save is laid out: from now on the game's code is read-only, as a loader maps it.
  if (!mappings->ProtectCode(vellmora::sim::kGameCode, error)) {
    std::fprintf(stderr, "vellmora-sim: %s\n", error.c_str());
    return kExitMemoryTaken;
  }
  memory.SealCode();

  if (!options.headless && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
      qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    std::fputs("vellmora-sim: no display to show the game on (set DISPLAY, or use --headless)\n",
               stderr);
    return vellmora::sim::kExitBadOptions;
  }

  // Qt's xcb backend takes the window class (WM_CLASS res_class) from the application name,
  // so it must be set before the application object exists.
  QCoreApplication::setApplicationName(QLatin1String(vellmora::sim::kGameWindowClass));
  std::unique_ptr<QCoreApplication> app;
  if (options.headless) {
    app = std::make_unique<QCoreApplication>(argc, argv);
  } else {
    app = std::make_unique<QApplication>(argc, argv);
  }

  vellmora::sim::TerminationWatcher termination;
  vellmora::sim::WorldClock clock(world);
  QTimer clockTimer;
  clockTimer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&clockTimer, &QTimer::timeout, [&clock] { clock.Tick(); });
  clockTimer.start(vellmora::sim::WorldClock::kTickMilliseconds);

  std::unique_ptr<vellmora::sim::SimWindow> window;
  if (options.headless) {
    AnnounceReady();
  } else {
    window = std::make_unique<vellmora::sim::SimWindow>(world);
    if (options.host_options.contains(kWineOption)) {
      window->SetUnderWine(true);  // before the window is shown, as Wine creates it
    }
    QObject::connect(window.get(), &vellmora::sim::SimWindow::firstFramePainted, window.get(),
                     &AnnounceReady);
    window->show();
  }
  return app->exec();
}
