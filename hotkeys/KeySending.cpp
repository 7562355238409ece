// SPDX-License-Identifier: GPL-3.0-or-later
#include "hotkeys/KeySending.h"

#include "hotkeys/WaitPumping.h"

namespace vellmora {

// Drives the given Keyboard with simulated events, either one half of a press or both halves with
// a wait after each. LiftHeldModifiers relies on SendKey's UpOnly mode, which returns without a
// wait. The modifiers are therefore released one right after another.
void SendKey(Keyboard& keyboard, int virtualKey, int mode, std::optional<bool> extended) {
  if (mode == 0) {
    mode = SendKeyMode::DefaultPauseMs;
  }
  const bool isExtended = extended.value_or(keyboard.CharacterOfKey(virtualKey) == 0);
  const uint8_t scanCode = keyboard.ScanCodeOfKey(virtualKey);
  switch (mode) {
    case SendKeyMode::DownOnly:
      keyboard.SendKeyEvent(virtualKey, scanCode, isExtended, true);
      break;
    case SendKeyMode::UpOnly:
      keyboard.SendKeyEvent(virtualKey, scanCode, isExtended, false);
      break;
    default:
      keyboard.SendKeyEvent(virtualKey, scanCode, isExtended, true);
      // The mode itself is the pause length here: a mode of 0 became 50 above, so each wait lasts
      // 50 ms.
      WaitPumping(mode, WaitUnit::Milliseconds);
      keyboard.SendKeyEvent(virtualKey, scanCode, isExtended, false);
      WaitPumping(mode, WaitUnit::Milliseconds);
      break;
  }
}

void LiftHeldModifiers(Keyboard& keyboard) {
  for (int modifier : {VirtualKey::LeftAlt, VirtualKey::RightAlt, VirtualKey::LeftCtrl,
                       VirtualKey::RightCtrl, VirtualKey::LeftShift, VirtualKey::RightShift}) {
    if (keyboard.IsKeyDown(modifier)) {
      SendKey(keyboard, modifier, SendKeyMode::UpOnly);
    }
  }
}

}  // namespace vellmora
