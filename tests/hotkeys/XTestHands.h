// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <vector>

namespace vellmora::test {

// The player's hands on the X display: presses and releases keys by X keysym
// through XTest on a connection of their own, and reads the server's key
// state, independently of the keyboard backend under test. Keysyms are looked
// up in the server's mapping as it is at the moment of each call (never a
// cached copy), so the hands follow a remapped keyboard. Each press has
// reached the server when the call returns.
class XTestHands {
 public:
  using KeySymbol = unsigned long;  // an X KeySym (XK_ constants of X11/keysym.h)

  // Connects to $DISPLAY.
  XTestHands();
  ~XTestHands();
  XTestHands(const XTestHands&) = delete;
  XTestHands& operator=(const XTestHands&) = delete;

  // Whether the display is open and offers XTest.
  bool ready() const;

  void Press(KeySymbol keysym);
  void Release(KeySymbol keysym);
  bool IsDown(KeySymbol keysym);

  // The same on a physical key.
  void PressKeycode(int keycode);
  void ReleaseKeycode(int keycode);
  bool IsKeycodeDown(int keycode);

  // The key that makes `keysym` in the server's current mapping (the lowest
  // that makes it unshifted, else the lowest that makes it at all); 0 for none.
  int KeycodeOf(KeySymbol keysym);
  // The keysyms of one key in the server's current mapping.
  std::vector<KeySymbol> KeysymsOf(int keycode);

 private:
  struct Connection;
  std::unique_ptr<Connection> connection_;
};

}  // namespace vellmora::test
