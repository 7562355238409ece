// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "GameSystem.h"
#include "GameWorld.h"

namespace vellmora::sim {

inline constexpr int kExitBadOptions = 1;

// An option that only one host offers (the Linux window's --wine, say).
struct HostOption {
  std::string name;
  std::string description;
};

// What the stand-in runs with.
struct SimOptions {
  WorldSettings world;
  bool headless = false;
  std::set<std::string> host_options;  // the host's own options that were given
};

// The program's command line: its name, version and what it offers besides the game's own
// options (--version-text, --battle, --headless, --seed, --help, --version).
struct ProgramOptions {
  std::string name;
  std::string version;
  std::string description;
  std::vector<HostOption> host_options;
  std::vector<SimSwitch> switches;  // the game systems' switches
};

// The options to run with, or the exit status and what to print instead (after --help,
// --version or a mistake).
struct CommandLineResult {
  std::optional<SimOptions> options;
  int exit_code = 0;
  std::string output;  // for standard output
  std::string error;   // for standard error
};

// Both hosts read their command line here, so the stand-in takes the same options under
// Linux and under Wine. `arguments` come without the program's name; without --seed the game
// takes `fresh_seed`. Options take their value as the next argument or after "=".
CommandLineResult ParseCommandLine(const ProgramOptions& program,
                                   const std::vector<std::string>& arguments,
                                   std::uint64_t fresh_seed);

// The help text --help prints.
std::string HelpText(const ProgramOptions& program);

}  // namespace vellmora::sim
