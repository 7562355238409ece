// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A player's keys on the game: gives the stand-in's window the focus, lets the modifier's
// once-a-second refresh switch its hotkeys on, and presses a combination through XTest.
// For end-to-end tests of the whole window; X11/keysym.h names the keys.

#include <X11/keysym.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "app/AppContext.h"
#include "core/AttachMonitor.h"
#include "tests/e2e/E2ESupport.h"
#include "tests/hotkeys/XTestHands.h"
#include "tests/linux/X11TestWindows.h"

namespace vellmora::test {

class PlayerKeys {
 public:
  PlayerKeys() : windows_(X11TestWindows::Connect()) {}

  bool ready() const { return windows_ && hands_.ready(); }

  // Puts the game's window in front (no window manager: the input focus decides) and
  // waits until the modifier has switched its hotkeys on.
  bool FocusGame(AppContext& context) {
    const int32_t window = context.discovery.FindWindowBy({}, AttachMonitor::kGameWindowClass,
                                                          AttachMonitor::kGameWindowTitle);
    if (window <= 0 || !windows_) {
      return false;
    }
    windows_->Focus(static_cast<uint32_t>(window));
    return WaitUntil(
        [&] {
          const auto& records = context.hotkeys.records();
          return std::any_of(records.begin(), records.end(),
                             [](const HotkeyRecord& record) { return record.id != 0; });
        },
        3000);
  }

  // Holds the keys down in order for a moment, then lets go in reverse order.
  void Press(std::initializer_list<XTestHands::KeySymbol> keys) {
    const std::vector<XTestHands::KeySymbol> held(keys);
    for (XTestHands::KeySymbol key : held) {
      hands_.Press(key);
    }
    Pump(80);
    for (auto it = held.rbegin(); it != held.rend(); ++it) {
      hands_.Release(*it);
    }
    Pump(80);
  }

 private:
  static void Pump(int milliseconds) { RunFor(milliseconds); }

  std::unique_ptr<X11TestWindows> windows_;
  XTestHands hands_;
};

}  // namespace vellmora::test
