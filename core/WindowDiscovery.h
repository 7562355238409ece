// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Desktop.h"

namespace vellmora {

// Finds the game by its main window. Every call takes fresh lists from the desktop;
// nothing is kept between calls.
class WindowDiscovery {
 public:
  static constexpr int32_t kNoCriteria = 0;
  static constexpr int32_t kNotFound = -1;

  explicit WindowDiscovery(Desktop& desktop) : desktop_(desktop) {}

  std::vector<ProcessEntry> ListProcesses() const;
  std::vector<WindowEntry> ListVisibleWindows() const;

  // The first visible window, top of the z-order first, that meets every non-empty
  // criterion: its process's file name equals `processName` ignoring case, its class
  // equals `className` exactly (a Wine window's class is unknown and never excludes it), and
  // `titleText` occurs in the title wrapped in single quotes (so "'Word'" matches only the title
  // "Word", "'Word" titles that begin with it). Gives kNoCriteria when all three are empty and
  // kNotFound when none matches.
  int32_t FindWindowBy(const std::string& processName, const std::string& className,
                       const std::string& titleText) const;
  // The window FindWindowBy gives, with what the search learnt of it (its owner among them);
  // nothing when it gives kNoCriteria or kNotFound.
  std::optional<WindowEntry> FindWindowEntryBy(const std::string& processName,
                                               const std::string& className,
                                               const std::string& titleText) const;

  // Whether the class is one that Wine or Proton gives every window of a Windows program
  // ("game.exe", "steam_app_123", "steam_proton"): the program's own window class is then
  // unknown, so a class criterion cannot exclude the window.
  static bool IsWineWindowClass(const std::string& className);

  // The id of the process that owns the window, -1 when the system knows none.
  int32_t ProcessIdOfWindow(WindowHandle window) const;
  // The same of a window entry, from the owner it was listed with.
  static int32_t ProcessIdOfEntry(const WindowEntry& window);

 private:
  Desktop& desktop_;
};

}  // namespace vellmora
