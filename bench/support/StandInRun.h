// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The Linux build's window attached to a running stand-in with the game's window in front, as
// the CPU benchmarks measure it (natively or with the Windows stand-in under Wine).

#include <string>

#include "tests/support/SimProcess.h"

namespace vellmora {

class AppContext;
class MainWindow;

namespace bench {

// Starts the stand-in (`launch`), waits until `window` shows it attached, gives the game's
// window the focus and waits until the hotkeys have come on. False with the reason in
// `error`.
bool AttachWithTheGameInFront(AppContext& context, MainWindow& window, test::SimProcess& game,
                              const test::SimLaunch& launch, std::string& error);

}  // namespace bench
}  // namespace vellmora
