// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fake/FakeDesktop.h"

#include <algorithm>

namespace vellmora {

void FakeDesktop::AddProcess(uint32_t processId, std::string fileName) {
  processes_.push_back({processId, std::move(fileName)});
}

void FakeDesktop::RemoveProcess(uint32_t processId) {
  std::erase_if(processes_, [&](const ProcessEntry& p) { return p.processId == processId; });
}

WindowHandle FakeDesktop::AddWindow(uint32_t processId, std::string className, std::string title,
                                    bool visible) {
  Window window;
  window.entry.window = nextHandle_++;
  window.entry.processId = processId;
  window.entry.className = std::move(className);
  window.entry.title = std::move(title);
  window.visible = visible;
  windows_.insert(windows_.begin(), window);
  return window.entry.window;
}

void FakeDesktop::RemoveWindow(WindowHandle window) {
  std::erase_if(windows_, [&](const Window& w) { return w.entry.window == window; });
}

void FakeDesktop::SetVisible(WindowHandle window, bool visible) {
  for (Window& w : windows_) {
    if (w.entry.window == window) {
      w.visible = visible;
    }
  }
}

void FakeDesktop::SetMinimised(WindowHandle window, bool minimised) {
  for (Window& w : windows_) {
    if (w.entry.window == window) {
      w.minimised = minimised;
    }
  }
}

void FakeDesktop::RaiseWindow(WindowHandle window) {
  const auto it = std::find_if(windows_.begin(), windows_.end(),
                               [&](const Window& w) { return w.entry.window == window; });
  if (it != windows_.end()) {
    std::rotate(windows_.begin(), it, it + 1);
  }
}

std::vector<ProcessEntry> FakeDesktop::Processes() {
  ++snapshotCount_;
  ++processListCount_;
  return processes_;
}

std::vector<WindowEntry> FakeDesktop::VisibleWindows() {
  ++snapshotCount_;
  std::vector<WindowEntry> visible;
  for (const Window& w : windows_) {
    if (w.visible || w.minimised) {
      visible.push_back(w.entry);
    }
  }
  return visible;
}

uint32_t FakeDesktop::WindowProcessId(WindowHandle window) {
  ++ownerAskCount_;
  for (const Window& w : windows_) {
    if (w.entry.window == window) {
      return w.entry.processId;
    }
  }
  return 0;
}

}  // namespace vellmora
