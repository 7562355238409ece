// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/hotkeys/XTestHands.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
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

std::vector<XTestHands::KeySymbol> XTestHands::KeysymsOf(int keycode) {
  int perKeycode = 0;
  KeySym* syms =
      XGetKeyboardMapping(connection_->display, static_cast<KeyCode>(keycode), 1, &perKeycode);
  std::vector<KeySymbol> keysyms;
  if (syms != nullptr) {
    keysyms.assign(syms, syms + perKeycode);
    XFree(syms);
  }
  return keysyms;
}

int XTestHands::KeycodeOf(KeySymbol keysym) {
  int minKeycode = 0;
  int maxKeycode = 0;
  XDisplayKeycodes(connection_->display, &minKeycode, &maxKeycode);
  int perKeycode = 0;
  const int count = maxKeycode - minKeycode + 1;
  KeySym* syms = XGetKeyboardMapping(connection_->display, static_cast<KeyCode>(minKeycode), count,
                                     &perKeycode);
  int found = 0;
  if (syms != nullptr) {
    for (const int columns : {1, perKeycode}) {
      for (int i = 0; i < count && found == 0; ++i) {
        const KeySym* row = syms + i * perKeycode;
        if (std::find(row, row + columns, keysym) != row + columns) {
          found = minKeycode + i;
        }
      }
      if (found != 0) {
        break;
      }
    }
    XFree(syms);
  }
  return found;
}

void XTestHands::PressKeycode(int keycode) {
  XTestFakeKeyEvent(connection_->display, static_cast<unsigned>(keycode), True, CurrentTime);
  XSync(connection_->display, False);
}

void XTestHands::ReleaseKeycode(int keycode) {
  XTestFakeKeyEvent(connection_->display, static_cast<unsigned>(keycode), False, CurrentTime);
  XSync(connection_->display, False);
}

bool XTestHands::IsKeycodeDown(int keycode) {
  std::array<char, 32> keymap{};
  XQueryKeymap(connection_->display, keymap.data());
  const auto bits = static_cast<unsigned char>(keymap[static_cast<size_t>(keycode) / 8 % 32]);
  return keycode > 0 && keycode < 256 && (bits >> (keycode % 8) & 1u) != 0;
}

void XTestHands::Press(KeySymbol keysym) {
  if (const int keycode = KeycodeOf(keysym)) {
    PressKeycode(keycode);
  }
}

void XTestHands::Release(KeySymbol keysym) {
  if (const int keycode = KeycodeOf(keysym)) {
    ReleaseKeycode(keycode);
  }
}

bool XTestHands::IsDown(KeySymbol keysym) {
  const int keycode = KeycodeOf(keysym);
  return keycode != 0 && IsKeycodeDown(keycode);
}

}  // namespace vellmora::test
