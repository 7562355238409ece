#pragma once

#include <memory>

namespace vellmora::test {

// The player's hands on the X display: presses and releases keys by X keysym
// through XTest on a connection of their own, and reads the server's key
// state, independently of the keyboard backend under test. Each press has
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

 private:
  struct Connection;
  std::unique_ptr<Connection> connection_;
};

}  // namespace vellmora::test
