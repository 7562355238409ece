// SPDX-License-Identifier: GPL-3.0-or-later
// vellmora-sim: a stand-in for Vellmora QRX7A v1.2. It lays out the game's memory at the game's
// fixed addresses, keeps it living (play time, battle mode) and shows the game's window, so the
// modifier can be run and tested without the game.

#include <sys/prctl.h>
#include <unistd.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "FixedMappings.h"
#include "GameClock.h"
#include "GameLayout.h"
#include "GameMemory.h"
#include "GameWorld.h"
#include "QtGameTextDecoder.h"
#include "SimWindow.h"
#include "TerminationWatcher.h"

namespace {

using vellmora::sim::WorldSettings;

constexpr int kExitBadOptions = 1;
constexpr int kExitMemoryTaken = 2;

struct SimOptions {
  WorldSettings world;
  bool headless = false;
  bool under_wine = false;
};

// Parsed before any application object exists, because --headless decides which one to make.
// Returns no options when the program should exit with `exit_code` (after --help or an error).
std::optional<SimOptions> ParseOptions(int argc, char** argv,
                                       const std::vector<vellmora::sim::SimSwitch>& switches,
                                       int& exit_code) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) {
    arguments << QString::fromLocal8Bit(argv[i]);
  }

  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Stand-in for Vellmora QRX7A v1.2: the game's memory at its fixed "
                     "addresses, a living clock and battle mode, and the game's window."));
  const QCommandLineOption help_option = parser.addHelpOption();
  const QCommandLineOption version_option({QStringLiteral("v"), QStringLiteral("version")},
                                          QStringLiteral("Displays version information."));
  parser.addOption(version_option);
  const QCommandLineOption version_text_option(
      QStringLiteral("version-text"),
      QStringLiteral("Version text the game shows instead of %1.")
          .arg(QLatin1String(vellmora::sim::kGameVersionText)),
      QStringLiteral("text"));
  const QCommandLineOption battle_option(QStringLiteral("battle"),
                                         QStringLiteral("Start in battle mode."));
  const QCommandLineOption headless_option(
      QStringLiteral("headless"),
      QStringLiteral("No window: only the game's memory and clock, without a display."));
  const QCommandLineOption wine_option(
      QStringLiteral("wine"),
      QStringLiteral("Show the window class the game has under Wine (qrx7a.exe) instead of its "
                     "own; the title stays (key W in the window switches)."));
  const QCommandLineOption seed_option(QStringLiteral("seed"),
                                       QStringLiteral("Seed of the game's randomness."),
                                       QStringLiteral("n"));
  parser.addOptions(
      {version_text_option, battle_option, headless_option, wine_option, seed_option});
  for (const vellmora::sim::SimSwitch& option : switches) {
    parser.addOption(QCommandLineOption(QString::fromStdString(option.name),
                                        QString::fromStdString(option.description)));
  }

  if (!parser.parse(arguments)) {
    std::fprintf(stderr, "vellmora-sim: %s\n", qPrintable(parser.errorText()));
    exit_code = kExitBadOptions;
    return std::nullopt;
  }
  if (parser.isSet(help_option) || parser.isSet(QStringLiteral("help-all"))) {
    // Without an application object the parser cannot know the program's name.
    std::fputs(qPrintable(parser.helpText().replace(QStringLiteral("<executable_name>"),
                                                    QStringLiteral("vellmora-sim"))),
               stdout);
    exit_code = 0;
    return std::nullopt;
  }
  if (parser.isSet(version_option)) {
    // The program's own name: the window class it takes on is the game's.
    std::printf("vellmora-sim %s\n", VELLMORA_VERSION);
    exit_code = 0;
    return std::nullopt;
  }
  if (!parser.positionalArguments().isEmpty()) {
    std::fprintf(stderr, "vellmora-sim: unexpected argument '%s'\n",
                 qPrintable(parser.positionalArguments().constFirst()));
    exit_code = kExitBadOptions;
    return std::nullopt;
  }

  SimOptions options;
  for (const vellmora::sim::SimSwitch& option : switches) {
    if (parser.isSet(QString::fromStdString(option.name))) {
      options.world.switches.insert(option.name);
    }
  }
  options.headless = parser.isSet(headless_option);
  options.under_wine = parser.isSet(wine_option);
  options.world.start_in_battle = parser.isSet(battle_option);
  if (parser.isSet(version_text_option)) {
    options.world.version_text = parser.value(version_text_option).toLocal8Bit().toStdString();
  }
  if (parser.isSet(seed_option)) {
    bool valid = false;
    options.world.seed = parser.value(seed_option).toULongLong(&valid);
    if (!valid) {
      std::fprintf(stderr, "vellmora-sim: --seed needs a whole number, not %s\n",
                   qPrintable(parser.value(seed_option)));
      exit_code = kExitBadOptions;
      return std::nullopt;
    }
  } else {
    options.world.seed = std::random_device{}();
  }
  return options;
}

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
  const std::vector<vellmora::sim::SimSwitch> switches = vellmora::sim::SwitchesOf(systems);
  int exit_code = 0;
  const std::optional<SimOptions> options = ParseOptions(argc, argv, switches, exit_code);
  if (!options) {
    return exit_code;
  }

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
  vellmora::sim::GameWorld world(memory, options->world, decoder, std::move(systems));

  if (!options->headless && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
      qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    std::fputs("vellmora-sim: no display to show the game on (set DISPLAY, or use --headless)\n",
               stderr);
    return kExitBadOptions;
  }

  // Qt's xcb backend takes the window class (WM_CLASS res_class) from the application name,
  // so it must be set before the application object exists.
  QCoreApplication::setApplicationName(QLatin1String(vellmora::sim::kGameWindowClass));
  std::unique_ptr<QCoreApplication> app;
  if (options->headless) {
    app = std::make_unique<QCoreApplication>(argc, argv);
  } else {
    app = std::make_unique<QApplication>(argc, argv);
  }

  vellmora::sim::TerminationWatcher termination;
  vellmora::sim::GameClock clock(world);
  clock.Start();

  std::unique_ptr<vellmora::sim::SimWindow> window;
  if (options->headless) {
    AnnounceReady();
  } else {
    window = std::make_unique<vellmora::sim::SimWindow>(world);
    if (options->under_wine) {
      window->SetUnderWine(true);  // before the window is shown, as Wine creates it
    }
    QObject::connect(window.get(), &vellmora::sim::SimWindow::firstFramePainted, window.get(),
                     &AnnounceReady);
    window->show();
  }
  return app->exec();
}
