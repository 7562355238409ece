// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/windows/WindowsKeyboard.h"

namespace vellmora {
namespace {

// MapVirtualKeyA of the US layout, which the test display has.
TEST(WindowsKeyboardTest, KnowsTheCharacterAndScanCodeOfAKey) {
  WindowsKeyboard keyboard;
  struct Case {
    int key;
    uint32_t character;
    uint8_t scanCode;
  };
  for (const Case c : {
           Case{'A', 'A', 0x1E}, Case{'4', '4', 0x05}, Case{VirtualKey::Enter, '\r', 0x1C},
           Case{VirtualKey::Space, ' ', 0x39}, Case{VirtualKey::F(1), 0, 0x3B},
           Case{VirtualKey::Minus, '-', 0x0C}, Case{0, 0, 0},
           Case{256, 0, 0},  // not a key: never passed on
       }) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(keyboard.CharacterOfKey(c.key), c.character);
    EXPECT_EQ(keyboard.ScanCodeOfKey(c.key), c.scanCode);
  }
}

// A key sent is seen held by the asynchronous key state, as a key the player holds in the
// game's window is.
TEST(WindowsKeyboardTest, SeesAKeyItSendsHeldUntilItIsReleased) {
  WindowsKeyboard keyboard;
  const int key = VirtualKey::F(9);
  const uint8_t scanCode = keyboard.ScanCodeOfKey(key);
  keyboard.SendKeyEvent(key, scanCode, false, true);
  const bool heldSeen = keyboard.IsKeyDown(key);
  const KeyStates held = keyboard.ReadKeyStates();
  keyboard.SendKeyEvent(key, scanCode, false, false);
  if (!heldSeen && ::GetForegroundWindow() == nullptr) {
    GTEST_SKIP() << "no display: Wine passes sent keys on only with one";
  }
  EXPECT_TRUE(heldSeen);
  EXPECT_TRUE(held[static_cast<size_t>(key)]);
  EXPECT_EQ(held.count(), 1u) << held.to_string();
  EXPECT_FALSE(keyboard.IsKeyDown(key));
  EXPECT_FALSE(keyboard.ReadKeyStates()[static_cast<size_t>(key)]);
  EXPECT_FALSE(keyboard.IsKeyDown(0));
}

// The keyboard's hook tells of a key going down and of it going up, on the thread that asked,
// from its message loop, but not of a held key's repeats; a second keyboard of the process is
// refused, and after the request is withdrawn nothing is told.
TEST(WindowsKeyboardTest, TellsKeyChangesOnTheThreadThatAsked) {
  WindowsKeyboard keyboard;
  const DWORD asking = ::GetCurrentThreadId();
  int told = 0;
  bool elsewhere = false;
  ASSERT_TRUE(keyboard.NotifyKeyChanges([&] {
    ++told;
    elsewhere = elsewhere || ::GetCurrentThreadId() != asking;
  }));
  WindowsKeyboard second;
  EXPECT_FALSE(second.NotifyKeyChanges([] {}));

  const auto pump = [](int milliseconds) {
    const ULONGLONG end = ::GetTickCount64() + static_cast<ULONGLONG>(milliseconds);
    MSG message;
    while (::GetTickCount64() < end) {
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
      while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        ::DispatchMessageW(&message);
      }
    }
  };
  const int key = VirtualKey::F(9);
  pump(50);
  EXPECT_EQ(told, 0) << "told with no key changed";
  keyboard.SendKeyEvent(key, keyboard.ScanCodeOfKey(key), false, true);
  pump(100);
  const int toldDown = told;
  keyboard.SendKeyEvent(key, keyboard.ScanCodeOfKey(key), false, false);
  pump(100);
  if (toldDown == 0 && ::GetForegroundWindow() == nullptr) {
    GTEST_SKIP() << "no display: Wine passes sent keys on only with one";
  }
  // Each change is told at once and once more a moment later.
  EXPECT_EQ(toldDown, 2);
  EXPECT_EQ(told, 4);
  EXPECT_FALSE(elsewhere) << "told on another thread";

  // A key held down repeats its key-down: the repeats change nothing and are not told.
  keyboard.SendKeyEvent(key, keyboard.ScanCodeOfKey(key), false, true);
  pump(50);
  for (int repeat = 0; repeat < 3; ++repeat) {
    keyboard.SendKeyEvent(key, keyboard.ScanCodeOfKey(key), false, true);
    pump(40);
  }
  keyboard.SendKeyEvent(key, keyboard.ScanCodeOfKey(key), false, false);
  pump(100);
  EXPECT_EQ(told, 8) << "the repeats were told";

  EXPECT_TRUE(keyboard.NotifyKeyChanges(nullptr));
  keyboard.SendKeyEvent(key, keyboard.ScanCodeOfKey(key), false, true);
  keyboard.SendKeyEvent(key, keyboard.ScanCodeOfKey(key), false, false);
  pump(100);
  EXPECT_EQ(told, 8) << "told after the request was withdrawn";
  // Free again: another keyboard may ask.
  EXPECT_TRUE(second.NotifyKeyChanges([] {}));
}

}  // namespace
}  // namespace vellmora
