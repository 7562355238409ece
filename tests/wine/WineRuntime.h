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

  // Looks once, then answers from what it found.
  static const WineRuntime& Here();

  // A launch of the Windows stand-in in the tests' prefix with these options.
  SimLaunch Launch(std::vector<std::string> options) const;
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
};

}  // namespace vellmora::test
