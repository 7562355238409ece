// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Parsing of the /proc files the Linux backend reads. Pure functions, so that
// every rule is testable without a live process.
namespace vellmora {

// Writes "/proc/<pid>/<file>" into `buffer` (NUL-terminated, no allocation)
// and returns it; "/proc/self/<file>" when `pid` is kOwnProcess.
const char* FormatProcPath(std::span<char, 64> buffer, int32_t pid, std::string_view file);

struct AddressRange {
  uint64_t start = 0;
  uint64_t end = 0;  // one past the last address
};

// The address range at the start of one line of /proc/P/maps
// ("00400000-00452000 r-xp ..."); nothing for a malformed line.
std::optional<AddressRange> ParseMapsRange(std::string_view line);
// Whether the mapping of one line of /proc/P/maps may be read (its rights start with "r").
bool MapsLineReadable(std::string_view line);

// Whether a process is named by its command line rather than by its
// executable: the executable link is unreadable (empty) or names a Windows
// compatibility loader (wine, wine64, wine-preloader, wine64-preloader).
bool NamedByCommandLine(std::string_view exeLink);

// The file name a process is listed under.
//  exeLink: target of /proc/P/exe, empty when it cannot be read;
//  cmdline: contents of /proc/P/cmdline (NUL-separated arguments);
//  comm:    contents of /proc/P/comm (may end in a newline).
// The executable's file name, unless NamedByCommandLine: then the file name
// in the first argument (a Windows path for a program under Wine), and the
// command name when the command line names none.
std::string ExecutableNameFromProcess(std::string_view exeLink, std::string_view cmdline,
                                      std::string_view comm);

}  // namespace vellmora
