// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/WindowDiscovery.h"

#include <algorithm>
#include <string_view>

namespace vellmora {

namespace {

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
  const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [&](unsigned char x, unsigned char y) { return lower(x) == lower(y); });
}

bool EndsWithIgnoringCase(const std::string& text, const std::string& ending) {
  return text.size() >= ending.size() &&
         EqualsIgnoringCase(text.substr(text.size() - ending.size()), ending);
}

// An owner of 0 is one the system does not know.
int32_t KnownProcessId(uint32_t processId) {
  return processId == 0 ? -1 : static_cast<int32_t>(processId);
}

}  // namespace

bool WindowDiscovery::IsWineWindowClass(const std::string& className) {
  if (className == "steam_proton") {
    return true;
  }
  constexpr std::string_view kSteamApp = "steam_app_";
  if (className.size() > kSteamApp.size() && className.starts_with(kSteamApp)) {
    return std::all_of(className.begin() + kSteamApp.size(), className.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
  }
  return className.size() > 4 && EndsWithIgnoringCase(className, ".exe");
}

std::vector<ProcessEntry> WindowDiscovery::ListProcesses() const {
  std::vector<ProcessEntry> processes = desktop_.Processes();
  std::erase_if(processes, [](const ProcessEntry& p) { return p.processId == 0; });
  return processes;
}

std::vector<WindowEntry> WindowDiscovery::ListVisibleWindows() const {
  return desktop_.VisibleWindows();
}

int32_t WindowDiscovery::FindWindowBy(const std::string& processName, const std::string& className,
                                      const std::string& titleText) const {
  if (processName.empty() && className.empty() && titleText.empty()) {
    return kNoCriteria;
  }
  const std::optional<WindowEntry> window = FindWindowEntryBy(processName, className, titleText);
  return window ? static_cast<int32_t>(window->window) : kNotFound;
}

std::optional<WindowEntry> WindowDiscovery::FindWindowEntryBy(const std::string& processName,
                                                              const std::string& className,
                                                              const std::string& titleText) const {
  if (processName.empty() && className.empty() && titleText.empty()) {
    return std::nullopt;
  }
  // The process list serves the process criterion only. Taken without one (as the attach
  // tick and the hotkeys look for the game every second) it would cost a walk over /proc
  // for nothing.
  const std::vector<ProcessEntry> processes =
      processName.empty() ? std::vector<ProcessEntry>{} : ListProcesses();
  const auto matches = [&](const WindowEntry& window) {
    if (!processName.empty()) {
      const bool ownedByNamedProcess =
          std::any_of(processes.begin(), processes.end(), [&](const ProcessEntry& p) {
            return p.processId == window.processId && EqualsIgnoringCase(p.fileName, processName);
          });
      if (!ownedByNamedProcess) {
        return false;
      }
    }
    if (!className.empty() && window.className != className &&
        !IsWineWindowClass(window.className)) {
      return false;
    }
    return titleText.empty() || ("'" + window.title + "'").find(titleText) != std::string::npos;
  };
  if (className.empty()) {
    for (const WindowEntry& window : ListVisibleWindows()) {
      if (matches(window)) {
        return window;
      }
    }
    return std::nullopt;
  }
  // The walk ends at the first match: under Wine each window asked about is a request.
  std::optional<WindowEntry> found;
  desktop_.VisitVisibleWindowsOfClass(className, [&](const WindowEntry& window) {
    if (matches(window)) {
      found = window;
    }
    return !found;
  });
  return found;
}

int32_t WindowDiscovery::ProcessIdOfWindow(WindowHandle window) const {
  return KnownProcessId(window == 0 ? 0 : desktop_.WindowProcessId(window));
}

int32_t WindowDiscovery::ProcessIdOfEntry(const WindowEntry& window) {
  return KnownProcessId(window.processId);
}

}  // namespace vellmora
