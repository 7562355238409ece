#include <QApplication>

#include "app/MainWindow.h"
#include "core/Session.h"
#include "core/TargetMemory.h"
#include "core/WindowDiscovery.h"
#include "hotkeys/HotkeyEngine.h"
#include "platform/SystemPlatform.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);

  vellmora::Platform platform = vellmora::CreateSystemPlatform();
  vellmora::TargetMemory memory(*platform.memory);
  vellmora::WindowDiscovery discovery(*platform.desktop);
  vellmora::Session session;
  vellmora::HotkeyEngine hotkeys;

  vellmora::MainWindow window({platform, memory, discovery, session, hotkeys});
  window.resize(1280, 800);
  window.show();
  return application.exec();
}
