// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the CPU benchmarks do to the whole window before they measure it, in the Linux and the
// Windows build alike: every switch and lock of every page on, as a player leaves them.

#include <string>
#include <vector>

namespace vellmora {

class MainWindow;

namespace bench {

// The stand-in as the CPU runs leave it: in battle, its party's values draining, seed 7.
const std::vector<std::string>& EverythingOnGameOptions();

// Whether the window's status shows the game attached ("VellmoraV1.2版运行中").
bool ShowsAttached(MainWindow& window);
// The status text, for a message.
std::string StatusText(MainWindow& window);

// Visits every page (a page makes its groups on its first visit), then clicks every enabled
// check box that is not checked, twice over (a switch may turn another off, and a box may be
// enabled by another): every switch and lock on. Of the switches that exclude each other the
// last one clicked stays on. Returns how many clicks left their box checked.
int SwitchEverythingOn(MainWindow& window);

}  // namespace bench
}  // namespace vellmora
