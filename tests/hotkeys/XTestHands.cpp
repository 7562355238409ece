#include "tests/hotkeys/XTestHands.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <array>

namespace vellmora::test {

struct XTestHands::Connection {
  Display* display = nullptr;
  bool hasXTest = false;
};

XTestHands::XTestHands() : connection_(std::make_unique<Connection>()) {
  connection_->display = XOpenDisplay(nullptr);
  if (connection_->display != nullptr) {
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    connection_->hasXTest =
        XTestQueryExtension(connection_->display, &eventBase, &errorBase, &major, &minor);
  }
}

XTestHands::~XTestHands() {
  if (connection_->display != nullptr) {
    XCloseDisplay(connection_->display);
  }
}

bool XTestHands::ready() const {
  return connection_->display != nullptr && connection_->hasXTest;
}

void XTestHands::Press(KeySymbol keysym) {
  XTestFakeKeyEvent(connection_->display, XKeysymToKeycode(connection_->display, keysym), True,
                    CurrentTime);
  XSync(connection_->display, False);
}

void XTestHands::Release(KeySymbol keysym) {
  XTestFakeKeyEvent(connection_->display, XKeysymToKeycode(connection_->display, keysym), False,
                    CurrentTime);
  XSync(connection_->display, False);
}

bool XTestHands::IsDown(KeySymbol keysym) {
  std::array<char, 32> keymap{};
  XQueryKeymap(connection_->display, keymap.data());
  const KeyCode keycode = XKeysymToKeycode(connection_->display, keysym);
  const auto bits = static_cast<unsigned char>(keymap[keycode / 8]);
  return keycode != 0 && (bits >> (keycode % 8) & 1u) != 0;
}

}  // namespace vellmora::test
