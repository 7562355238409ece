// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowClass.h"

#include <QGuiApplication>
#include <string>

// Xlib after Qt: its macros (None, Bool, Status...) break Qt's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace vellmora::sim {

bool SetWindowClass(QWidget& window, const char* className) {
  const auto* x11 =
      qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 == nullptr) {
    return false;
  }
  const auto native = static_cast<::Window>(window.winId());
  // A connection of our own: the property lives on the server, whoever sets it.
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    return false;
  }
  // Xlib takes non-const strings but only reads them.
  std::string instance = className;
  std::string resClass = className;
  XClassHint hint{instance.data(), resClass.data()};
  XSetClassHint(display, native, &hint);
  XCloseDisplay(display);  // flushes the request
  return true;
}

}  // namespace vellmora::sim
