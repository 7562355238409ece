// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Keyboard.h"

namespace vellmora {

// Keys as the game's tools have always read and sent them: GetAsyncKeyState sees a key held
// whichever program's window has the focus (the game's), keybd_event sends one, and
// MapVirtualKeyA gives a key's character and scan code. Windows numbers keys as the
// interface does, so nothing is translated.
//
// Key changes are told through a low-level keyboard hook (WH_KEYBOARD_LL), the one way
// Windows tells a program of keys pressed in another program's window without a DLL of its
// own in that program. The hook runs on a thread of its own, whose only work is to pass each
// key event on at once, so a busy window never holds up the desktop's keyboard nor makes
// Windows drop the hook for answering late. The window's thread hears of the change through a
// message-only window of its own, and once more 15 ms later: the key state is updated after the
// hook has passed the event on, and a read in between may still see it as it was.
class WindowsKeyboard final : public Keyboard {
 public:
  WindowsKeyboard() = default;
  ~WindowsKeyboard() override;
  WindowsKeyboard(const WindowsKeyboard&) = delete;
  WindowsKeyboard& operator=(const WindowsKeyboard&) = delete;

  bool IsKeyDown(int virtualKey) override;
  KeyStates ReadKeyStates() override;
  // One GetAsyncKeyState per key asked for (under Wine each is a request to the Wine server).
  KeyStates ReadKeys(const KeyStates& keys) override;
  // Calls `changed` on the thread that asked, from its message loop. One keyboard of the
  // process at a time can be told; false for the others, and when the hook cannot be set.
  bool NotifyKeyChanges(std::function<void()> changed) override;
  void SendKeyEvent(int virtualKey, uint8_t scanCode, bool extended, bool down) override;
  uint32_t CharacterOfKey(int virtualKey) override;
  uint8_t ScanCodeOfKey(int virtualKey) override;

  // Called by the window's procedure, on the thread that asked to be told.
  void KeysChanged(bool again);

 private:
  void StopTelling();

  std::function<void()> changed_;
  void* window_ = nullptr;      // HWND of the message-only window
  void* hookThread_ = nullptr;  // HANDLE of the hook's thread
  unsigned long hookThreadId_ = 0;
};

}  // namespace vellmora
