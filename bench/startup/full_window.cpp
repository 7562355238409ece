// SPDX-License-Identifier: GPL-3.0-or-later
// The modifier's start-up exactly as main() does it, ending after the first frame.
#include "app/AppContext.h"
#include "bench/startup/FirstFrame.h"
#include "platform/SystemPlatform.h"
#include "program/MainWindow.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  vellmora::AppContext context(vellmora::CreateSystemPlatform());
  vellmora::MainWindow window(context);
  window.resize(1280, 800);
  vellmora::bench::QuitAfterFirstPaint quit(window);
  window.show();
  return application.exec();
}
