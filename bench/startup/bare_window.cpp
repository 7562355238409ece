// The yardstick: an empty Qt main window of the same size, started and ended the same way.
#include <QMainWindow>

#include "bench/startup/FirstFrame.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QMainWindow window;
  window.resize(1280, 800);
  vellmora::bench::QuitAfterFirstPaint quit(window);
  window.show();
  return application.exec();
}
