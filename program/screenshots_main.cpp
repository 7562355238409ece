// SPDX-License-Identifier: GPL-3.0-or-later
// Saves a picture of every page of the modifier's window once it has attached to the
// game: build/screens/NN-caption.png. Used by the headless run to show what a player sees.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QTabWidget>
#include <QThread>
#include <cstdio>

#include "app/AppContext.h"
#include "platform/SystemPlatform.h"
#include "program/MainWindow.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  const QStringList arguments = application.arguments();
  if (arguments.size() != 2) {
    std::fprintf(stderr, "usage: vellmora-screenshots OUTPUT_FOLDER\n");
    return 2;
  }
  const QDir folder(arguments[1]);

  vellmora::AppContext context(vellmora::CreateSystemPlatform());
  vellmora::MainWindow window(context);
  window.resize(1280, 800);
  window.show();

  QElapsedTimer clock;
  clock.start();
  while (window.attachMonitor().state() != vellmora::AttachMonitor::State::Attached) {
    if (clock.elapsed() > 10000) {
      std::fprintf(stderr, "the modifier did not attach to the game within 10 s\n");
      return 1;
    }
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(20);
  }

  // One full round of the one-second refreshes, so every page shows the game's values.
  QElapsedTimer firstRefresh;
  firstRefresh.start();
  while (firstRefresh.elapsed() < 1300) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  }

  QTabWidget& pages = window.pages();
  for (int page = 0; page < pages.count(); ++page) {
    pages.setCurrentIndex(page);
    // Let the page's first refresh reach its controls before the picture is taken.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300) {
      QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    const QString file = folder.filePath(
        QStringLiteral("%1-%2.png").arg(page, 2, 10, QLatin1Char('0')).arg(pages.tabText(page)));
    if (!window.grab().save(file)) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
      return 1;
    }
    std::printf("%s\n", qPrintable(file));
  }
  return 0;
}
