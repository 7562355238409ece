// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/support/StandInRun.h"

#include "bench/support/EverythingOn.h"
#include "program/MainWindow.h"
#include "tests/e2e/E2ESupport.h"
#include "tests/hotkeys/PlayerKeys.h"

namespace vellmora::bench {

// Each step runs only if the one before it succeeded, and the first failure fills `error`, which
// success leaves untouched. A game that has started is not stopped here on a later failure; it
// stays with the caller.
bool AttachWithTheGameInFront(AppContext& context, MainWindow& window, test::SimProcess& game,
                              const test::SimLaunch& launch, std::string& error) {
  if (!game.Start(launch)) {
    error = "the stand-in did not start: " + game.error();
    return false;
  }
  if (!test::WaitUntil([&] { return ShowsAttached(window); }, 15000)) {
    // Reads the status after the wait has failed, so the message carries what the window shows at
    // that point.
    error = "not attached: " + StatusText(window);
    return false;
  }
  test::PlayerKeys keys;
  if (!keys.FocusGame(context)) {
    error = "the hotkeys did not come on with the game in front";
    return false;
  }
  return true;
}

}  // namespace vellmora::bench
