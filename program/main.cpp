#include <QApplication>

#include "app/AppContext.h"
#include "platform/SystemPlatform.h"
#include "program/MainWindow.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);

  vellmora::AppContext context(vellmora::CreateSystemPlatform());
  vellmora::MainWindow window(context);
  window.resize(1280, 800);
  window.show();
  return application.exec();
}
