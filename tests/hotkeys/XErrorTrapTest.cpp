// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard's X error trap on a real display: an error of its own connection
// (a key event on a keycode the server has not got: BadValue) is counted and
// never ends the program; errors of other connections still reach the handler
// that was there before; traps nest.

#include <gtest/gtest.h>

#include "platform/linux/keyboard/XErrorTrap.h"

// After Xlib: only the XTest declarations.
#include <X11/extensions/XTest.h>

namespace vellmora {
namespace {

int handledElsewhere = 0;
int CountingHandler(Display*, XErrorEvent*) {
  ++handledElsewhere;
  return 0;
}

// A request the server answers with BadValue: a key below the lowest keycode.
void FailingRequest(Display* display) {
  XTestFakeKeyEvent(display, 1, True, CurrentTime);
}

class XErrorTrapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (getenv("DISPLAY") == nullptr) {
      GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    }
    for (Display*& display : displays_) {
      display = XOpenDisplay(nullptr);
      ASSERT_NE(display, nullptr);
    }
    handledElsewhere = 0;
    before_ = XSetErrorHandler(&CountingHandler);
  }
  void TearDown() override {
    XSetErrorHandler(before_);
    for (Display* display : displays_) {
      if (display != nullptr) {
        XCloseDisplay(display);
      }
    }
  }

  Display* displays_[3] = {};
  XErrorHandler before_ = nullptr;
};

TEST_F(XErrorTrapTest, ErrorsOfTheTrappedDisplayAreCountedAndOthersGoToTheHandlerBefore) {
  Display* keyboard = displays_[0];
  Display* other = displays_[1];
  {
    XErrorTrap trap(keyboard);
    FailingRequest(keyboard);
    EXPECT_EQ(trap.Errors(), 1);
    XTestFakeKeyEvent(keyboard, 64, False, CurrentTime);  // a key that exists: no error
    EXPECT_EQ(trap.Errors(), 1);
    FailingRequest(other);
    XSync(other, False);
    EXPECT_EQ(handledElsewhere, 1) << "another connection's error was swallowed";
    // An error not yet answered when the trap goes is still caught by it.
    FailingRequest(keyboard);
  }
  EXPECT_EQ(handledElsewhere, 1);
  EXPECT_EQ(XSetErrorHandler(&CountingHandler), &CountingHandler) << "handler not given back";
}

TEST_F(XErrorTrapTest, NestedTrapsEachCountTheirOwnDisplay) {
  Display* outerDisplay = displays_[0];
  Display* innerDisplay = displays_[1];
  Display* other = displays_[2];
  XErrorTrap outer(outerDisplay);
  {
    XErrorTrap inner(innerDisplay);
    FailingRequest(outerDisplay);
    FailingRequest(innerDisplay);
    FailingRequest(innerDisplay);
    FailingRequest(other);
    XSync(other, False);
    EXPECT_EQ(inner.Errors(), 2);
    EXPECT_EQ(outer.Errors(), 1);
    EXPECT_EQ(handledElsewhere, 1);
  }
  FailingRequest(innerDisplay);  // the inner trap is gone: the handler before takes it
  XSync(innerDisplay, False);
  EXPECT_EQ(handledElsewhere, 2);
  EXPECT_EQ(outer.Errors(), 1);
}

}  // namespace
}  // namespace vellmora
