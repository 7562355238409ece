// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Desktop.h"

namespace vellmora {

// Processes from a Toolhelp snapshot, windows from EnumWindows (top of the z-order first; one
// class's windows from FindWindowExW) with GetClassNameW/GetWindowTextW, owners from
// GetWindowThreadProcessId, the foreground from GetForegroundWindow. A window handle is the HWND's
// value: Windows keeps window handles within 32 bits so that 32-bit and 64-bit programs can share
// them.
class WindowsDesktop final : public Desktop {
 public:
  std::vector<ProcessEntry> Processes() override;
  std::vector<WindowEntry> VisibleWindows() override;
  // FindWindowExW with the class, window after window.
  void VisitVisibleWindowsOfClass(const std::string& className,
                                  const std::function<bool(const WindowEntry&)>& visit) override;
  uint32_t WindowProcessId(WindowHandle window) override;
  WindowHandle ForegroundWindow() override;
};

}  // namespace vellmora
