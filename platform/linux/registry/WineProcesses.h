// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The Wine prefixes running programs use, seen through /proc. `procDir` is "/proc" for the
// machine; tests lay out a folder of their own the same way (<pid>/environ, <pid>/comm,
// <pid>/root, self/mountinfo).
namespace vellmora::wine {

// The prefix a process names: its WINEPREFIX, else ".wine" in its HOME, else in the home of
// the user it runs as. Nothing when its environment cannot be read.
std::optional<std::string> PrefixNamedBy(const std::string& procDir, int32_t pid);

// `path` as this process reaches the folder the process `pid` sees there. A program in a
// sandbox (Flatpak, Steam's container) sees the machine's folders under other names: the
// path is then translated through the two processes' mounts and accepted only when it leads
// to the very folder the process sees. Nothing when no path of ours leads there.
std::optional<std::string> HostPath(const std::string& procDir, int32_t pid,
                                    const std::string& path);

// The translation itself: `path` in the mounts `theirMounts` (a /proc/P/mountinfo), as the
// same file is named in the mounts `ourMounts`. Nothing when none of ours shows it.
std::optional<std::string> TranslateThroughMounts(std::string_view theirMounts,
                                                  std::string_view ourMounts,
                                                  const std::string& path);

// A Wine server of the prefix among the processes of the prefix's owner (Wine runs only the
// owner's server on a prefix), whichever sandbox it runs in and whatever /tmp it sees.
struct ServerSearch {
  bool found = false;
  // A server whose prefix could not be told: its process id and what went wrong.
  std::string unknown;
};
ServerSearch FindServer(const std::string& procDir, const std::string& prefixFolder);

}  // namespace vellmora::wine
