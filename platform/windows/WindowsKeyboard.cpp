// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windows/WindowsKeyboard.h"

#include <windows.h>

namespace vellmora {

namespace {

bool IsVirtualKey(int virtualKey) {
  return virtualKey >= 1 && virtualKey <= 255;
}

}  // namespace

bool WindowsKeyboard::IsKeyDown(int virtualKey) {
  // The high bit is the key's state now; the low bit (pressed since the last call) is shared
  // by every program and means nothing here.
  return IsVirtualKey(virtualKey) && (::GetAsyncKeyState(virtualKey) & 0x8000) != 0;
}

KeyStates WindowsKeyboard::ReadKeyStates() {
  return ReadKeys(KeyStates().set().reset(0));
}

KeyStates WindowsKeyboard::ReadKeys(const KeyStates& keys) {
  KeyStates states;
  for (int key = 1; key <= 255; ++key) {
    if (keys.test(static_cast<size_t>(key))) {
      states[static_cast<size_t>(key)] = (::GetAsyncKeyState(key) & 0x8000) != 0;
    }
  }
  return states;
}

bool WindowsKeyboard::NotifyKeyChanges(std::function<void()>) {
  return false;
}

void WindowsKeyboard::SendKeyEvent(int virtualKey, uint8_t scanCode, bool extended, bool down) {
  if (!IsVirtualKey(virtualKey)) {
    return;
  }
  const DWORD flags = (extended ? KEYEVENTF_EXTENDEDKEY : 0) | (down ? 0 : KEYEVENTF_KEYUP);
  ::keybd_event(static_cast<BYTE>(virtualKey), scanCode, flags, 0);
}

uint32_t WindowsKeyboard::CharacterOfKey(int virtualKey) {
  return IsVirtualKey(virtualKey)
             ? ::MapVirtualKeyA(static_cast<UINT>(virtualKey), MAPVK_VK_TO_CHAR)
             : 0;
}

uint8_t WindowsKeyboard::ScanCodeOfKey(int virtualKey) {
  return IsVirtualKey(virtualKey) ? static_cast<uint8_t>(::MapVirtualKeyA(
                                        static_cast<UINT>(virtualKey), MAPVK_VK_TO_VSC))
                                  : 0;
}

}  // namespace vellmora
