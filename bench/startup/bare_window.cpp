// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick: a Qt main window of the same size that shows one line of Chinese text, started
// and ended the same way. The text makes it pay the font loading every window with Chinese
// captions pays, so the ratio measures what the tool's own pages cost.
#include <QLabel>
#include <QMainWindow>

#include "bench/startup/FirstFrame.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QMainWindow window;
  window.setCentralWidget(new QLabel(QStringLiteral("Vellmora内存修改器"), &window));
  window.resize(1280, 800);
  vellmora::bench::QuitAfterFirstPaint quit(window);
  window.show();
  return application.exec();
}
