// SPDX-License-Identifier: GPL-3.0-or-later
// Hotkeys on the X display: the Linux keyboard against key presses made through
// XTest on a connection of the test's own, and a press on vellmora-sim's window
// running the bound control's click.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/Session.h"
#include "core/WindowDiscovery.h"
#include "hotkeys/ControlClicker.h"
#include "hotkeys/GameHotkeys.h"
#include "hotkeys/HotkeyEngine.h"
#include "hotkeys/WaitPumping.h"
#include "platform/linux/LinuxDesktop.h"
#include "platform/linux/keyboard/LinuxKeyboard.h"
#include "tests/e2e/E2ESupport.h"
#include "tests/hotkeys/XTestHands.h"
#include "tests/linux/X11TestWindows.h"
#include "tests/support/SimProcess.h"

// Only the keysym constants: Xlib's macros would clash with Qt and GoogleTest.
#include <X11/keysym.h>

namespace vellmora {

void PrintTo(LinuxKeyboard::StateSource source, std::ostream* out) {
  *out << (source == LinuxKeyboard::StateSource::KeyEvents ? "KeyEvents" : "KeymapQuery");
}

namespace {

// Handles events until `condition` holds; false when `timeoutMs` passed first.
bool PumpUntil(const std::function<bool()>& condition, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    if (clock.elapsed() > timeoutMs) {
      return false;
    }
    WaitPumping(5);
  }
  return true;
}

class HotkeyE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
      GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    }
    ASSERT_TRUE(hands_.ready());
    ASSERT_TRUE(keyboard_.hasDisplay());
    ASSERT_TRUE(keyboard_.canSend());
  }

  test::XTestHands hands_;
  LinuxKeyboard keyboard_;
};

struct LiveKey {
  int key;
  test::XTestHands::KeySymbol keysym;
  int alsoDown;  // the side-neutral key that reads down with it, or 0
};

class LinuxKeyboardE2ETest : public HotkeyE2ETest,
                             public ::testing::WithParamInterface<LinuxKeyboard::StateSource> {};

TEST_P(LinuxKeyboardE2ETest, TheTablesKeysReadAndSendAsTheirXKeys) {
  // A key the player holds already when the keyboard opens.
  hands_.Press(XK_Shift_L);
  LinuxKeyboard keyboard(nullptr, GetParam());
  ASSERT_EQ(keyboard.stateSource(), GetParam()) << "the display offers no XInput 2.1";
  EXPECT_TRUE(keyboard.IsKeyDown(VirtualKey::Shift));
  hands_.Release(XK_Shift_L);
  EXPECT_TRUE(PumpUntil([&] { return keyboard.ReadKeyStates().none(); }, 1000));

  const LiveKey keys[] = {
      {VirtualKey::F(1), XK_F1, 0},
      {VirtualKey::F(12), XK_F12, 0},
      {'1', XK_1, 0},
      {'0', XK_0, 0},
      {'Q', XK_q, 0},
      {'Z', XK_z, 0},
      {VirtualKey::Minus, XK_minus, 0},
      {VirtualKey::Equals, XK_equal, 0},
      {VirtualKey::Space, XK_space, 0},
      {VirtualKey::Enter, XK_Return, 0},
      {VirtualKey::LeftWindows, XK_Super_L, 0},
      {VirtualKey::LeftAlt, XK_Alt_L, VirtualKey::Alt},
      {VirtualKey::RightAlt, XK_Alt_R, VirtualKey::Alt},
      {VirtualKey::LeftCtrl, XK_Control_L, VirtualKey::Ctrl},
      {VirtualKey::RightCtrl, XK_Control_R, VirtualKey::Ctrl},
      {VirtualKey::LeftShift, XK_Shift_L, VirtualKey::Shift},
      {VirtualKey::RightShift, XK_Shift_R, VirtualKey::Shift},
  };
  for (const LiveKey& key : keys) {
    SCOPED_TRACE("key " + std::to_string(key.key));
    KeyStates expected;
    expected.set(static_cast<size_t>(key.key));
    if (key.alsoDown != 0) {
      expected.set(static_cast<size_t>(key.alsoDown));
    }

    // Read: a press by the player's hands shows in one read of all keys.
    hands_.Press(key.keysym);
    EXPECT_TRUE(PumpUntil([&] { return keyboard.ReadKeyStates() == expected; }, 1000));
    EXPECT_TRUE(keyboard.IsKeyDown(key.key));
    hands_.Release(key.keysym);
    EXPECT_TRUE(PumpUntil([&] { return keyboard.ReadKeyStates().none(); }, 1000));

    // Send: the backend's press goes down on the physical key.
    keyboard.SendKeyEvent(key.key, 0, false, true);
    EXPECT_TRUE(PumpUntil([&] { return hands_.IsDown(key.keysym); }, 1000));
    keyboard.SendKeyEvent(key.key, 0, false, false);
    EXPECT_TRUE(PumpUntil([&] { return !hands_.IsDown(key.keysym); }, 1000));
  }
  // The side-neutral keys send their left key.
  keyboard.SendKeyEvent(VirtualKey::Alt, 0, false, true);
  EXPECT_TRUE(PumpUntil([&] { return hands_.IsDown(XK_Alt_L); }, 1000));
  keyboard.SendKeyEvent(VirtualKey::Alt, 0, false, false);
  EXPECT_TRUE(PumpUntil([&] { return !hands_.IsDown(XK_Alt_L); }, 1000));
}

INSTANTIATE_TEST_SUITE_P(Sources, LinuxKeyboardE2ETest,
                         ::testing::Values(LinuxKeyboard::StateSource::KeyEvents,
                                           LinuxKeyboard::StateSource::KeymapQuery),
                         [](const ::testing::TestParamInfo<LinuxKeyboard::StateSource>& info) {
                           return ::testing::PrintToString(info.param);
                         });

// The stand-in on the display, a window of the test's own, and the tool's
// hotkeys over the real keyboard and desktop, clicking a lock box.
class GameHotkeyE2ETest : public HotkeyE2ETest {
 protected:
  void SetUp() override {
    HotkeyE2ETest::SetUp();
    if (IsSkipped()) {
      return;
    }
    ASSERT_TRUE(sim_.Start()) << sim_.error();
    session_.TargetPid = sim_.pid();
    ASSERT_TRUE(PumpUntil(
        [&] {
          gameWindow_ = discovery_.FindWindowBy("", "QRX7A--NORVANTA.sh", "");
          return gameWindow_ > 0;
        },
        5000));
    testWindows_ = X11TestWindows::Connect();
    ASSERT_TRUE(testWindows_);
    otherWindow_ = testWindows_->Create();
    testWindows_->SetClass(otherWindow_, "notes", "Notes");
    ASSERT_TRUE(testWindows_->MapAndWait(otherWindow_));
    lockBox_->setObjectName(QStringLiteral("选择框98"));
  }

  void TearDown() override {
    hands_.Release(XK_F1);
    hands_.Release(XK_Alt_L);
  }

  // Puts the window in front (no window manager: the input focus decides) and
  // runs the once-a-second refresh.
  void BringToFrontAndRefresh(WindowHandle window) {
    testWindows_->Focus(window);
    ASSERT_TRUE(PumpUntil([&] { return desktop_.ForegroundWindow() == window; }, 2000));
    hotkeys_.RefreshHotkeys();
  }

  // Presses Alt+F1, holds it for a while, lets go, and lets the poll see it all.
  void PressAltF1() {
    hands_.Press(XK_Alt_L);
    hands_.Press(XK_F1);
    PumpUntil([&] { return clicks_.count() > clicksBefore_; }, 1000);
    WaitPumping(10 * HotkeyEngine::kPollPeriodMs);
    hands_.Release(XK_F1);
    hands_.Release(XK_Alt_L);
    WaitPumping(5 * HotkeyEngine::kPollPeriodMs);
    clicksBefore_ = clicks_.count();
  }

  test::SimProcess sim_;
  LinuxDesktop desktop_;
  WindowDiscovery discovery_{desktop_};
  Session session_;
  HotkeyEngine engine_{keyboard_};
  QWidget window_;
  QCheckBox* lockBox_ = new QCheckBox(QStringLiteral("精"), &window_);
  QSignalSpy clicks_{lockBox_, &QCheckBox::clicked};
  int clicksBefore_ = 0;
  WidgetControlClicker clicker_{window_};
  GameHotkeys hotkeys_{engine_, desktop_, discovery_, session_, clicker_};
  std::unique_ptr<X11TestWindows> testWindows_;
  WindowHandle gameWindow_ = 0;
  WindowHandle otherWindow_ = 0;
};

TEST_F(GameHotkeyE2ETest, APressOnTheGameClicksOnceAndNothingFiresElsewhere) {
  ASSERT_EQ(keyboard_.stateSource(), LinuxKeyboard::StateSource::KeyEvents);
  BringToFrontAndRefresh(gameWindow_);
  ASSERT_EQ(engine_.records().size(), 85u);
  PressAltF1();
  EXPECT_EQ(clicks_.count(), 1);
  EXPECT_TRUE(lockBox_->isChecked());
  // With nothing changing no tick is due until the next key event.
  EXPECT_TRUE(PumpUntil([&] { return !engine_.isPolling(); }, 1000));

  BringToFrontAndRefresh(otherWindow_);
  PressAltF1();
  EXPECT_EQ(clicks_.count(), 1) << "a hotkey fired while another window was in front";

  BringToFrontAndRefresh(gameWindow_);
  PressAltF1();
  EXPECT_EQ(clicks_.count(), 2);
  EXPECT_FALSE(lockBox_->isChecked());
}

}  // namespace
}  // namespace vellmora

int main(int argc, char* argv[]) {
  return vellmora::test::RunOffscreenTests(argc, argv);
}
