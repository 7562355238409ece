// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Which Wine runs the Windows stand-in here, and how the tests start it: the 32-bit program
// with Wine's 32-bit loader, as players run the game; where the kernel runs no 32-bit code
// (ia32 emulation off), the same stand-in built for 64-bit Windows with Wine's 64-bit loader,
// and the tests say so. Plain POSIX, no Qt.

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/SimProcess.h"

namespace vellmora::test {

// The word size of the ELF program a loader path leads to: 32 or 64, 0 when it leads to none.
// Symbolic links are followed, and so is the shell script Debian installs as /usr/bin/wine
// (it runs the loader its `wine32=` line names when that is there, else the 64-bit one).
int LoaderWordSize(const std::string& path);
// Wine's 32-bit loader among `candidates` (absolute paths, or names looked up in `search_path`,
// a PATH-like list): the first that leads to a 32-bit program, as the program it leads to;
// empty when none does (a `wine` that would start the 64-bit loader is not one).
std::string FindWine32Loader(const std::vector<std::string>& candidates,
                             const std::string& search_path);

struct WineRuntime {
  // Why the Wine tests cannot run here; empty when they can.
  std::string missing;
  // Wine's loader and the program it runs.
  std::string loader;
  std::string program;
  bool program_is_32_bit = false;
  // What the tests must say about the run (the 32-bit loader that could not start, and why).
  std::string note;
  // The 64-bit loader, for the prefix's own tools (reg).
  std::string prefix_loader;
  std::string prefix;
  // The 32-bit program with Wine's 32-bit loader, as players run the game; `missing32` says why
  // it cannot run here (empty when it can).
  std::string loader32;
  std::string program32;
  std::string missing32;

  // Looks once, then answers from what it found.
  static const WineRuntime& Here();

  // A launch of the Windows stand-in in the tests' prefix with these options.
  SimLaunch Launch(std::vector<std::string> options) const;
  // The same with the 32-bit program and loader (only where `missing32` is empty).
  SimLaunch Launch32(std::vector<std::string> options) const;
  // Runs one of the prefix's Windows tools (for example {"reg", "query", ...}); its exit
  // status, and its output in `output`. -1 when it did not end within the time.
  int RunTool(const std::vector<std::string>& arguments, std::string& output,
              std::chrono::seconds timeout = std::chrono::seconds(60)) const;
  // Starts the prefix's Wine server to stay (no-op when one runs): a server that ends a few
  // seconds after its last game can take a new game down with it as it goes, which games
  // started one after another would meet.
  void KeepServer() const;
  // Ends the prefix's Wine server and waits until it and its helpers are gone (they outlive a
  // game by seconds, and the registry is saved when they end).
  void EndServer() const;

 private:
  SimLaunch LaunchWith(const std::string& wine_loader, const std::string& windows_program,
                       std::vector<std::string> options) const;
};

}  // namespace vellmora::test
