// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a process holds of the machine at one moment: open files, memory and its resources on
// the X server. Long runs sample it to show that nothing grows with the cycles.

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace vellmora::test {

struct ResourceUse {
  int openFiles = 0;
  // Resident set and the bytes malloc has handed out and not had back.
  int64_t residentKiB = 0;
  int64_t heapInUseBytes = 0;
  // Windows, pixmaps, graphic contexts, fonts... of every X client of this process; -1 when
  // the server cannot tell (no display or no X-Resource extension).
  int64_t x11Resources = -1;
  // User and system time of the process so far.
  double cpuSeconds = 0;

  std::string Describe() const;
};

// The calling process's use now. The X resources are counted through a connection of its own
// to $DISPLAY, opened for the count; what that connection holds (Xlib's default graphic
// context) is the same in every sample.
ResourceUse SampleOwnResourceUse();

}  // namespace vellmora::test
