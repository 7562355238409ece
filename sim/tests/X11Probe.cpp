// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11Probe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

namespace vellmora::test {

namespace {

// A window property of `type` with 8- or 32-bit items, as bytes; nothing when absent.
std::optional<std::string> Property(Display* display, Window window, const char* name, Atom type,
                                    int format) {
  Atom actual_type = None;
  int actual_format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  std::optional<std::string> value;
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 4096, False, type,
                         &actual_type, &actual_format, &count, &remaining, &data) == Success &&
      data != nullptr && actual_type == type && actual_format == format) {
    // Xlib hands 32-bit items as longs.
    const std::size_t item_size = format == 32 ? sizeof(long) : 1;
    value.emplace(reinterpret_cast<const char*>(data), count * item_size);
  }
  if (data != nullptr) {
    XFree(data);
  }
  return value;
}

std::optional<pid_t> WindowPid(Display* display, Window window) {
  const std::optional<std::string> bytes =
      Property(display, window, "_NET_WM_PID", XA_CARDINAL, 32);
  if (!bytes || bytes->size() != sizeof(long)) {
    return std::nullopt;
  }
  return static_cast<pid_t>(*reinterpret_cast<const long*>(bytes->data()));
}

// WM_CLASS as (instance, class).
std::pair<std::string, std::string> ClassHint(Display* display, Window window) {
  XClassHint hint{};
  std::pair<std::string, std::string> parts;
  if (XGetClassHint(display, window, &hint) != 0) {
    if (hint.res_name != nullptr) {
      parts.first = hint.res_name;
    }
    if (hint.res_class != nullptr) {
      parts.second = hint.res_class;
    }
    XFree(hint.res_name);
    XFree(hint.res_class);
  }
  return parts;
}

}  // namespace

std::unique_ptr<X11Probe> X11Probe::Open() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    return nullptr;
  }
  return std::unique_ptr<X11Probe>(new X11Probe(display));
}

X11Probe::~X11Probe() {
  XCloseDisplay(display_);
}

std::vector<TopLevelWindow> X11Probe::TopLevelsOf(pid_t pid) {
  std::vector<TopLevelWindow> found;
  const std::function<void(Window, int)> visit = [&](Window parent, int depth) {
    Window root = None;
    Window parent_of_parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display_, parent, &root, &parent_of_parent, &children, &count) == 0) {
      return;
    }
    for (unsigned int i = 0; i < count; ++i) {
      XWindowAttributes attributes;
      if (XGetWindowAttributes(display_, children[i], &attributes) == 0) {
        continue;
      }
      if (WindowPid(display_, children[i]) == pid) {
        const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
        auto [res_name, res_class] = ClassHint(display_, children[i]);
        found.push_back({children[i], attributes.map_state == IsViewable, std::move(res_name),
                         std::move(res_class),
                         Property(display_, children[i], "_NET_WM_NAME", utf8, 8).value_or("")});
      } else if (depth < 2) {
        visit(children[i], depth + 1);
      }
    }
    if (children != nullptr) {
      XFree(children);
    }
  };
  visit(DefaultRootWindow(display_), 1);
  return found;
}

void X11Probe::PressKey(unsigned long window, const char* key_name) {
  XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
  XSync(display_, False);
  const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(key_name));
  XTestFakeKeyEvent(display_, code, True, CurrentTime);
  XTestFakeKeyEvent(display_, code, False, CurrentTime);
  XSync(display_, False);
}

}  // namespace vellmora::test
