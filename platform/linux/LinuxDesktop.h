// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/Desktop.h"
#include "platform/linux/DisplayRetry.h"

namespace vellmora {

// Processes from /proc, windows from the X server through XCB on an Xlib connection.
//
// The object opens an X connection of its own at construction and keeps it.
// Xlib runs without XInitThreads here, so every call must come from one thread
// (the window's thread, as everything in the tool). Without an X server the
// window queries answer empty and 0; Processes() works regardless. A display that
// could not be opened is tried again by later queries (at most once a second), so a
// tool started while the X server was starting or resetting finds its windows later.
//
// A window manager that reparents puts each client window into a frame; the
// queries look through the frame (to the child that carries WM_STATE) and
// report the client window, so a window handle means the same in every query.
class LinuxDesktop final : public Desktop {
 public:
  // Connects to the X display `displayName`, or to $DISPLAY when null.
  explicit LinuxDesktop(const char* displayName = nullptr);
  ~LinuxDesktop() override;
  LinuxDesktop(const LinuxDesktop&) = delete;
  LinuxDesktop& operator=(const LinuxDesktop&) = delete;

  // Whether the X display is open (tries to open it when it is not, paced as above).
  bool hasDisplay() { return Connected() != nullptr; }

  std::vector<ProcessEntry> Processes() override;
  std::vector<WindowEntry> VisibleWindows() override;
  uint32_t WindowProcessId(WindowHandle window) override;
  WindowHandle ForegroundWindow() override;

 private:
  // The X connection and the window queries. Defined in the source file so
  // that Xlib's macros (None, Status, Bool, ...) stay out of this header.
  class X11Windows;
  X11Windows* Connected();

  std::optional<std::string> displayName_;  // none: $DISPLAY
  DisplayRetry retry_;
  std::unique_ptr<X11Windows> windows_;
};

}  // namespace vellmora
