// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11TestWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <string>
#include <thread>

namespace vellmora {

struct X11TestWindows::Connection {
  explicit Connection(Display* opened) : display(opened), root(DefaultRootWindow(opened)) {}
  ~Connection() { XCloseDisplay(display); }

  Atom Intern(const char* name) { return XInternAtom(display, name, False); }

  Display* display;
  Window root;
};

std::unique_ptr<X11TestWindows> X11TestWindows::Connect(const char* displayName) {
  Display* display = XOpenDisplay(displayName);
  if (display == nullptr) {
    return nullptr;
  }
  return std::make_unique<X11TestWindows>(std::make_unique<Connection>(display));
}

X11TestWindows::X11TestWindows(std::unique_ptr<Connection> connection)
    : connection_(std::move(connection)) {}

X11TestWindows::~X11TestWindows() = default;

uint32_t X11TestWindows::Create(uint32_t parent) {
  Display* display = connection_->display;
  const Window window = XCreateSimpleWindow(display, parent == 0 ? connection_->root : parent, 10,
                                            10, 200, 100, 0, 0, 0);
  XSelectInput(display, window, StructureNotifyMask);
  XSync(display, False);
  return static_cast<uint32_t>(window);
}

void X11TestWindows::SetClass(uint32_t window, std::string_view instance,
                              std::string_view className) {
  std::string value(instance);
  value.push_back('\0');
  value.append(className);
  value.push_back('\0');
  XChangeProperty(connection_->display, window, XA_WM_CLASS, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(value.data()),
                  static_cast<int>(value.size()));
  XSync(connection_->display, False);
}

void X11TestWindows::SetUtf8Title(uint32_t window, std::string_view title) {
  XChangeProperty(connection_->display, window, connection_->Intern("_NET_WM_NAME"),
                  connection_->Intern("UTF8_STRING"), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title.data()),
                  static_cast<int>(title.size()));
  XSync(connection_->display, False);
}

void X11TestWindows::SetLatin1Name(uint32_t window, std::string_view latin1) {
  XChangeProperty(connection_->display, window, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(latin1.data()),
                  static_cast<int>(latin1.size()));
  XSync(connection_->display, False);
}

void X11TestWindows::SetWmState(uint32_t window, long wmStateValue) {
  const Atom wmState = connection_->Intern("WM_STATE");
  const long state[2] = {wmStateValue, None};
  XChangeProperty(connection_->display, window, wmState, wmState, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(state), 2);
  XSync(connection_->display, False);
}

void X11TestWindows::SetDeclaredPid(uint32_t window, uint32_t pid) {
  const long value = pid;
  XChangeProperty(connection_->display, window, connection_->Intern("_NET_WM_PID"), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&value), 1);
  XSync(connection_->display, False);
}

bool X11TestWindows::MapAndWait(uint32_t window) {
  Display* display = connection_->display;
  // Also for another client's window (a game's, restored as a window manager would): its
  // structure events are asked for while waiting only, so that none pile up in this
  // connection's queue afterwards.
  XWindowAttributes attributes{};
  const bool known = XGetWindowAttributes(display, window, &attributes) != 0;
  const long ownMask = known ? attributes.your_event_mask : StructureNotifyMask;
  XSelectInput(display, window, ownMask | StructureNotifyMask);
  XMapWindow(display, window);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  XEvent event;
  bool mapped = false;
  while (!mapped && std::chrono::steady_clock::now() < deadline) {
    XSync(display, False);
    mapped = XCheckTypedWindowEvent(display, window, MapNotify, &event);
    if (!mapped) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  if ((ownMask & StructureNotifyMask) == 0) {
    XSelectInput(display, window, ownMask);
    XSync(display, False);
    while (XCheckWindowEvent(display, window, StructureNotifyMask, &event)) {
    }
  }
  return mapped;
}

void X11TestWindows::Unmap(uint32_t window) {
  XUnmapWindow(connection_->display, window);
  XSync(connection_->display, False);
}

void X11TestWindows::Raise(uint32_t window) {
  XRaiseWindow(connection_->display, window);
  XSync(connection_->display, False);
}

void X11TestWindows::Focus(uint32_t window) {
  XSetInputFocus(connection_->display, window, RevertToPointerRoot, CurrentTime);
  XSync(connection_->display, False);
}

void X11TestWindows::MovePointerInto(uint32_t window, int x, int y) {
  XWarpPointer(connection_->display, None, window, 0, 0, 0, 0, x, y);
  XSync(connection_->display, False);
}

void X11TestWindows::Destroy(uint32_t window) {
  XDestroyWindow(connection_->display, window);
  XSync(connection_->display, False);
}

void X11TestWindows::SetActiveWindow(uint32_t window) {
  const Atom active = connection_->Intern("_NET_ACTIVE_WINDOW");
  if (window == 0) {
    XDeleteProperty(connection_->display, connection_->root, active);
  } else {
    const long value = window;
    XChangeProperty(connection_->display, connection_->root, active, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&value), 1);
  }
  XSync(connection_->display, False);
}

bool X11TestWindows::WindowManagerRunning() {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long bytesAfter = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(connection_->display, connection_->root,
                     connection_->Intern("_NET_SUPPORTING_WM_CHECK"), 0, 1, False, XA_WINDOW, &type,
                     &format, &count, &bytesAfter, &data);
  if (data != nullptr) {
    XFree(data);
  }
  return type != None;
}

}  // namespace vellmora
