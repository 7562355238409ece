// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What another X client sees of the stand-in's windows, and key presses as a player makes them.
// Xlib stays behind this header: its macros (None, Bool, Status...) break GoogleTest's.

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

struct _XDisplay;

namespace vellmora::test {

struct TopLevelWindow {
  unsigned long id = 0;
  bool viewable = false;
  std::string res_name;   // WM_CLASS, instance part
  std::string res_class;  // WM_CLASS, class part
  std::string title;      // _NET_WM_NAME (UTF-8)
};

class X11Probe {
 public:
  // Null when the display cannot be opened.
  static std::unique_ptr<X11Probe> Open();
  X11Probe(const X11Probe&) = delete;
  X11Probe& operator=(const X11Probe&) = delete;
  ~X11Probe();

  // The top-level windows of process `pid` by _NET_WM_PID; a window manager's frames are looked
  // through.
  std::vector<TopLevelWindow> TopLevelsOf(pid_t pid);
  // Gives `window` the keyboard focus and presses and releases the key named `key_name` ("b")
  // through XTest, as a real keyboard would.
  void PressKey(unsigned long window, const char* key_name);

 private:
  explicit X11Probe(_XDisplay* display) : display_(display) {}

  _XDisplay* display_;
};

}  // namespace vellmora::test
