// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vellmora {

// A top-level window's handle (an X11 window id on Linux). 0 is no window.
using WindowHandle = uint32_t;

struct ProcessEntry {
  uint32_t processId = 0;
  std::string fileName;  // executable file name without directory, UTF-8
};

struct WindowEntry {
  WindowHandle window = 0;
  uint32_t processId = 0;  // 0 when the owner is unknown
  uint32_t threadId = 0;   // not known on X11; kept for the game's window model
  std::string className;   // at most 255 bytes
  std::string title;       // at most 255 bytes, UTF-8
};

// Running processes and the visible top-level windows of the desktop.
class Desktop {
 public:
  virtual ~Desktop() = default;

  // Every running process except the idle pseudo-process (id 0).
  virtual std::vector<ProcessEntry> Processes() = 0;
  // Visible top-level windows, top of the z-order first: the shown ones and those a
  // window manager has minimised (a minimised window is visible in the Windows sense);
  // withdrawn and never-shown windows are not.
  virtual std::vector<WindowEntry> VisibleWindows() = 0;
  // Walks the visible top-level windows that may be of the class `className`, in the same
  // order, until `visit` returns false; the windows after that one are not asked about. A
  // backend whose system finds one class's windows for it does so (Windows: one question to the
  // window server instead of one for each window of the desktop, under Wine a request each);
  // the others walk every visible window and leave the choice to `visit`.
  virtual void VisitVisibleWindowsOfClass(const std::string& className,
                                          const std::function<bool(const WindowEntry&)>& visit) {
    (void)className;
    for (const WindowEntry& entry : VisibleWindows()) {
      if (!visit(entry)) {
        return;
      }
    }
  }
  // Process that owns the window, 0 when the system knows none.
  virtual uint32_t WindowProcessId(WindowHandle window) = 0;
  // The window that has the keyboard focus, as a top-level window; 0 for none.
  virtual WindowHandle ForegroundWindow() = 0;
};

}  // namespace vellmora
