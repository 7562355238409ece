// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "platform/Keyboard.h"

namespace vellmora {

// How SendKey presses a key; any other mode presses it, waits that many
// milliseconds, releases it and waits again (0 means 50).
namespace SendKeyMode {
inline constexpr int DownOnly = 3;
inline constexpr int UpOnly = 4;
inline constexpr int DefaultPauseMs = 50;
}  // namespace SendKeyMode

// Simulates a press of `virtualKey` for the game. Each event carries the key's
// scan code; it is marked extended when `extended` says so or, when that is
// not given, when the key produces no character. The pauses keep the window
// running (WaitPumping).
void SendKey(Keyboard& keyboard, int virtualKey, int mode = 0,
             std::optional<bool> extended = std::nullopt);

// Lets go of the Alt, Ctrl and Shift keys the player still holds (the Alt of the hotkey that
// ran a walk), so that a key sent next reaches the game alone: under Wine, Space with Alt
// held is Alt+Space, which opens the window's system menu instead of reaching the game. They
// are not pressed again afterwards: a press sent after the player let go would stay down.
void LiftHeldModifiers(Keyboard& keyboard);

}  // namespace vellmora
