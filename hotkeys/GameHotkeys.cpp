// SPDX-License-Identifier: GPL-3.0-or-later
#include "hotkeys/GameHotkeys.h"

#include "core/Session.h"
#include "core/WindowDiscovery.h"
#include "hotkeys/HotkeyEngine.h"
#include "hotkeys/HotkeyTable.h"

namespace vellmora {

void GameHotkeys::RefreshHotkeys() {
  engine_.UnregisterHotkey(0);
  if (IsGameInFront()) {
    RegisterHotkeyTable(engine_, clicker_);
  }
}

bool GameHotkeys::IsGameInFront() const {
  // A window of unknown owner gives -1, so it never matches; neither does "no
  // game yet" (TargetPid 0), since no window is owned by process 0.
  return discovery_.ProcessIdOfWindow(desktop_.ForegroundWindow()) == session_.TargetPid;
}

}  // namespace vellmora
