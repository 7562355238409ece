// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "platform/Desktop.h"

namespace vellmora {

// A desktop kept in memory: tests add processes and windows, stack, hide and
// focus them, and count how often the lists were taken.
class FakeDesktop final : public Desktop {
 public:
  struct Window {
    WindowEntry entry;
    bool visible = true;
    // A minimised window is visible in the Windows sense, though nothing of it is shown.
    bool minimised = false;
  };

  void AddProcess(uint32_t processId, std::string fileName);
  void RemoveProcess(uint32_t processId);
  // Puts a new window on top of the z-order and returns its handle.
  WindowHandle AddWindow(uint32_t processId, std::string className, std::string title,
                         bool visible = true);
  void RemoveWindow(WindowHandle window);
  void SetVisible(WindowHandle window, bool visible);
  void SetMinimised(WindowHandle window, bool minimised);
  void RaiseWindow(WindowHandle window);
  void SetForeground(WindowHandle window) { foreground_ = window; }

  // Lists taken, of both kinds; of the processes alone; a window's owner asked for by itself.
  int snapshotCount() const { return snapshotCount_; }
  int processListCount() const { return processListCount_; }
  int ownerAskCount() const { return ownerAskCount_; }

  std::vector<ProcessEntry> Processes() override;
  std::vector<WindowEntry> VisibleWindows() override;
  uint32_t WindowProcessId(WindowHandle window) override;
  WindowHandle ForegroundWindow() override { return foreground_; }

 private:
  std::vector<ProcessEntry> processes_;
  std::vector<Window> windows_;  // top of the z-order first
  WindowHandle nextHandle_ = 0x400001;
  WindowHandle foreground_ = 0;
  int snapshotCount_ = 0;
  int processListCount_ = 0;
  int ownerAskCount_ = 0;
};

}  // namespace vellmora
