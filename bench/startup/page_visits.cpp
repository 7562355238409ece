// SPDX-License-Identifier: GPL-3.0-or-later
// What making a page on its first visit costs the player's click on its tab: every page is
// opened once in tab order, then once more, each time until it is painted. Prints one line per
// page: its caption, the first visit and the second visit in milliseconds.
#include <QApplication>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QWindow>
#include <cstdio>

#include "app/AppContext.h"
#include "platform/SystemPlatform.h"
#include "program/MainWindow.h"

namespace {

double VisitMs(vellmora::MainWindow& window, int page) {
  QElapsedTimer clock;
  clock.start();
  window.pages().setCurrentIndex(page);
  QCoreApplication::sendPostedEvents();  // the layout and the shows a new page posts
  window.repaint();
  return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  vellmora::AppContext context(vellmora::CreateSystemPlatform());
  vellmora::MainWindow window(context);
  window.resize(1280, 800);
  window.show();
  while (!window.windowHandle()->isExposed()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  QTabWidget& pages = window.pages();
  std::vector<double> first(pages.count()), again(pages.count());
  for (auto* visits : {&first, &again}) {
    for (int page = 1; page <= pages.count(); ++page) {
      const int index = page % pages.count();  // the first page last: it was made with the window
      (*visits)[index] = VisitMs(window, index);
    }
  }
  for (int page = 0; page < pages.count(); ++page) {
    std::printf("%s\t%.2f\t%.2f\n", qPrintable(pages.tabText(page)), first[page], again[page]);
  }
  return 0;
}
