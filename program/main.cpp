// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCommandLineParser>
#include <QStringList>
#include <cstdio>

#include "app/AppContext.h"
#include "history/PlayerInputApplication.h"
#include "platform/SystemPlatform.h"
#include "program/MainWindow.h"
#ifdef _WIN32
#include "program/windows/UiFonts.h"
#endif

namespace {

constexpr char kProgramName[] = "vellmora-modifier";
constexpr int kExitBadOptions = 1;

// --help and --version are answered before any application object exists: they open no window
// and need no display. Returns true when the program should go on to open its window, false
// when it should exit with `exit_code`.
bool ReadCommandLine(int argc, char** argv, int& exit_code) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) {
    arguments << QString::fromLocal8Bit(argv[i]);
  }

  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Memory modifier for the game Vellmora (QRX7A v1.2). Kept open beside the "
                     "game, it finds the game's window, attaches to its process and shows and "
                     "changes what the game keeps in memory."));
  // Not addHelpOption(): its --help-all offers Qt's own options, which are not read here (Qt
  // takes its settings from the environment: DISPLAY, QT_QPA_PLATFORM).
  const QCommandLineOption help_option({QStringLiteral("h"), QStringLiteral("help")},
                                       QStringLiteral("Displays this help."));
  parser.addOption(help_option);
  const QCommandLineOption version_option(
      {QStringLiteral("v"), QStringLiteral("version")},
      QStringLiteral("Displays the program's name and version."));
  parser.addOption(version_option);

  if (!parser.parse(arguments)) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", kProgramName, qPrintable(parser.errorText()),
                 kProgramName);
    exit_code = kExitBadOptions;
    return false;
  }
  if (parser.isSet(help_option)) {
    // Without an application object the parser does not know the program's name.
    std::fputs(qPrintable(parser.helpText().replace(QStringLiteral("<executable_name>"),
                                                    QLatin1String(kProgramName))),
               stdout);
    exit_code = 0;
    return false;
  }
  if (parser.isSet(version_option)) {
    std::printf("%s %s\n", kProgramName, VELLMORA_VERSION);
    exit_code = 0;
    return false;
  }
  if (!parser.positionalArguments().isEmpty()) {
    std::fprintf(stderr, "%s: unexpected argument '%s'\nTry '%s --help'.\n", kProgramName,
                 qPrintable(parser.positionalArguments().constFirst()), kProgramName);
    exit_code = kExitBadOptions;
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  int exit_code = 0;
  if (!ReadCommandLine(argc, argv, exit_code)) {
    return exit_code;
  }

  vellmora::PlayerInputApplication application(argc, argv);
#ifdef _WIN32
  vellmora::DrawUiFontsWithGdiFaces();  // before any widget takes its font
#endif

  vellmora::AppContext context(vellmora::CreateSystemPlatform());
  vellmora::MainWindow window(context);
  window.WatchPlayerInput(application);
  window.resize(1280, 800);
  window.show();
  return application.exec();
}
