// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>

namespace vellmora {

// Windows virtual-key codes of the keys the tool names. Letters and the main
// keyboard's digits are their upper-case character ('Q', '1').
namespace VirtualKey {
inline constexpr int Enter = 0x0D;
inline constexpr int Shift = 0x10;
inline constexpr int Ctrl = 0x11;
inline constexpr int Alt = 0x12;
inline constexpr int Space = 0x20;
inline constexpr int LeftWindows = 0x5B;
inline constexpr int RightWindows = 0x5C;
inline constexpr int LeftShift = 0xA0;
inline constexpr int RightShift = 0xA1;
inline constexpr int LeftCtrl = 0xA2;
inline constexpr int RightCtrl = 0xA3;
inline constexpr int LeftAlt = 0xA4;
inline constexpr int RightAlt = 0xA5;
inline constexpr int Equals = 0xBB;  // the main keyboard's = key
inline constexpr int Minus = 0xBD;   // the main keyboard's - key
// F1 to F24.
constexpr int F(int number) {
  return 0x6F + number;
}
}  // namespace VirtualKey

// The state of every key at one moment: bit k is set while virtual key k is down.
using KeyStates = std::bitset<256>;

// Keys are Windows virtual-key codes (1 to 255), the numbering the hotkey
// table is written in; backends translate them to their own key codes.
// Shift, Ctrl and Alt (0x10 to 0x12) read as down while either the left or
// the right key is down; 0xA0 to 0xA5 name one side.
class Keyboard {
 public:
  virtual ~Keyboard() = default;

  virtual bool IsKeyDown(int virtualKey) = 0;
  // Every key at once, for one read of the system instead of one per key.
  virtual KeyStates ReadKeyStates() = 0;
  // The keys set in `keys`, every other bit clear. A backend that pays for each key it
  // reads (Windows asks the system once per key) reads these alone; one that keeps the
  // whole keymap at hand answers from it.
  virtual KeyStates ReadKeys(const KeyStates& keys) { return ReadKeyStates() & keys; }
  // Asks to have `changed` called, on this thread's event loop, whenever a key
  // goes down or up, so that a reader of the keys may sleep while nothing
  // happens. Replaces an earlier request. False when this keyboard cannot
  // tell; it then never calls.
  virtual bool NotifyKeyChanges(std::function<void()> changed) = 0;
  // Presses (down = true) or releases one key; `extended` marks the keys of
  // the extended keyboard block, `scanCode` is the key's hardware scan code.
  virtual void SendKeyEvent(int virtualKey, uint8_t scanCode, bool extended, bool down) = 0;
  // The unshifted character a key produces, 0 for none (MapVirtualKey mode 2).
  virtual uint32_t CharacterOfKey(int virtualKey) = 0;
  // The key's set-1 scan code, 0 for none (MapVirtualKey mode 0).
  virtual uint8_t ScanCodeOfKey(int virtualKey) = 0;
};

}  // namespace vellmora
