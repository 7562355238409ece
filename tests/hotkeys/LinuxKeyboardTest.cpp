// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "platform/linux/keyboard/LinuxKeyboard.h"

namespace vellmora {
namespace {

// A display number no server listens on.
constexpr const char* kNoDisplay = ":65000";

struct KeyFacts {
  int key;
  uint32_t character;
  uint8_t scanCode;
};

TEST(LinuxKeyboardTest, CharactersAndScanCodesAreThoseOfAUsKeyboard) {
  LinuxKeyboard keyboard(kNoDisplay);
  const KeyFacts facts[] = {
      {VirtualKey::Space, ' ', 0x39},
      {VirtualKey::Enter, '\r', 0x1C},
      {'A', 'A', 0x1E},
      {'Q', 'Q', 0x10},
      {'Z', 'Z', 0x2C},
      {'1', '1', 0x02},
      {'0', '0', 0x0B},
      {VirtualKey::Minus, '-', 0x0C},
      {VirtualKey::Equals, '=', 0x0D},
      {VirtualKey::F(1), 0, 0x3B},
      {VirtualKey::F(10), 0, 0x44},
      {VirtualKey::F(11), 0, 0x57},
      {VirtualKey::F(12), 0, 0x58},
      {VirtualKey::Shift, 0, 0x2A},
      {VirtualKey::RightShift, 0, 0x36},
      {VirtualKey::Ctrl, 0, 0x1D},
      {VirtualKey::Alt, 0, 0x38},
      {VirtualKey::LeftWindows, 0, 0x5B},
      {0x07, 0, 0},  // no key
      {0xFF, 0, 0},
  };
  for (const KeyFacts& key : facts) {
    EXPECT_EQ(keyboard.CharacterOfKey(key.key), key.character) << "key " << key.key;
    EXPECT_EQ(keyboard.ScanCodeOfKey(key.key), key.scanCode) << "key " << key.key;
  }
}

TEST(LinuxKeyboardTest, WithoutADisplayKeysReadUpAndSendsGoNowhere) {
  LinuxKeyboard keyboard(kNoDisplay);
  EXPECT_FALSE(keyboard.hasDisplay());
  EXPECT_FALSE(keyboard.canSend());
  keyboard.SendKeyEvent(VirtualKey::F(1), 0x3B, true, true);
  EXPECT_FALSE(keyboard.IsKeyDown(VirtualKey::F(1)));
  EXPECT_TRUE(keyboard.ReadKeyStates().none());
}

}  // namespace
}  // namespace vellmora
