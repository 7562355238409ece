// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include "app/ControlTables.h"
#include "app/RefreshTimers.h"
#include "app/Sounds.h"
#include "core/Session.h"
#include "core/TargetMemory.h"
#include "core/TickReads.h"
#include "core/TimerBeats.h"
#include "core/WindowDiscovery.h"
#include "data/catalogues/Catalogues.h"
#include "history/ChangeHistory.h"
#include "hotkeys/HotkeyEngine.h"
#include "platform/Platform.h"

namespace vellmora {

// Everything the window and its pages share: the platform services of this run, the
// typed memory access, the attach state, the hotkeys, the sounds and the control
// tables. Made once in main() (or by a test, on the fake platform) and handed to every
// page by reference.
class AppContext {
 public:
  explicit AppContext(Platform platform);

  // Switches the hotkeys on while the game is in front and off otherwise; the attribute
  // page's refresh calls it every second. The window sets what it does.
  void RefreshHotkeys() {
    if (refreshHotkeys_) {
      refreshHotkeys_();
    }
  }
  void SetHotkeyRefresh(std::function<void()> refresh) { refreshHotkeys_ = std::move(refresh); }
  AppContext(const AppContext&) = delete;
  AppContext& operator=(const AppContext&) = delete;

  Platform platform;
  // The platform's memory as the timers' beats read it (gathered), under the typed access.
  TickReads tickReads;
  TargetMemory memory;
  // The player's changes, recorded on the memory's write path for undo and redo.
  ChangeHistory history;
  WindowDiscovery discovery;
  Session session;
  HotkeyEngine hotkeys;
  Sounds sounds;
  ControlTables controlTables;
  const Catalogues catalogues;
  // The beats every window timer ticks on, one for each period.
  TimerBeats beats;
  // The pages' one-second refresh: started on attach, stopped on detach.
  RefreshTimers refreshTimers;

 private:
  std::function<void()> refreshHotkeys_;
};

}  // namespace vellmora
