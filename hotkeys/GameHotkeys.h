// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Desktop.h"

namespace vellmora {

class ControlClicker;
class HotkeyEngine;
class WindowDiscovery;
struct Session;

// The tool's hotkeys are live only while the game's window is in front.
class GameHotkeys {
 public:
  GameHotkeys(HotkeyEngine& engine, Desktop& desktop, const WindowDiscovery& discovery,
              const Session& session, ControlClicker& clicker)
      : engine_(engine),
        desktop_(desktop),
        discovery_(discovery),
        session_(session),
        clicker_(clicker) {}

  // Switches every hotkey off, then registers the whole table again when the
  // foreground window belongs to the attached game. Run once a second by the
  // attribute refresh, so another window taking the front silences the keys
  // within a second and the game coming back revives them.
  void RefreshHotkeys();

  // Whether the foreground window belongs to the attached game.
  bool IsGameInFront() const;

 private:
  HotkeyEngine& engine_;
  Desktop& desktop_;
  const WindowDiscovery& discovery_;
  const Session& session_;
  ControlClicker& clicker_;
};

}  // namespace vellmora
