// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Keyboard.h"

namespace vellmora {

// Keys as the game's tools have always read and sent them: GetAsyncKeyState sees a key held
// whichever program's window has the focus (the game's), keybd_event sends one, and
// MapVirtualKeyA gives a key's character and scan code. Windows numbers keys as the
// interface does, so nothing is translated.
class WindowsKeyboard final : public Keyboard {
 public:
  bool IsKeyDown(int virtualKey) override;
  KeyStates ReadKeyStates() override;
  // One GetAsyncKeyState per key asked for (under Wine each is a request to the Wine server).
  KeyStates ReadKeys(const KeyStates& keys) override;
  // Windows tells a program of keys pressed in another program's window only through a
  // system-wide hook; the keys are polled instead.
  bool NotifyKeyChanges(std::function<void()> changed) override;
  void SendKeyEvent(int virtualKey, uint8_t scanCode, bool extended, bool down) override;
  uint32_t CharacterOfKey(int virtualKey) override;
  uint8_t ScanCodeOfKey(int virtualKey) override;
};

}  // namespace vellmora
