// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <climits>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "hotkeys/KeySending.h"
#include "hotkeys/WaitPumping.h"
#include "platform/fake/FakeKeyboard.h"

namespace vellmora {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Event = FakeKeyboard::SentEvent;

constexpr int kSpace = VirtualKey::Space;
constexpr int kF1 = VirtualKey::F(1);
constexpr int kUnknownKey = 0x07;

struct SendCase {
  std::string name;
  int key;
  int mode;
  std::optional<bool> extended;
  std::vector<Event> events;
  friend void PrintTo(const SendCase& send, std::ostream* out) { *out << send.name; }
};

class SendKeyTest : public ::testing::TestWithParam<SendCase> {
 protected:
  SendKeyTest() {
    keyboard_.DefineKey(kSpace, ' ', 0x39);
    keyboard_.DefineKey(kF1, 0, 0x3B);
  }
  FakeKeyboard keyboard_;
};

TEST_P(SendKeyTest, SendsTheModesEventsWithScanCodeAndExtendedFlag) {
  const SendCase& c = GetParam();
  SendKey(keyboard_, c.key, c.mode, c.extended);
  EXPECT_EQ(keyboard_.sentEvents(), c.events);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SendKeyTest,
    ::testing::Values(
        SendCase{"SpaceUpOnly", kSpace, 4, {}, {{kSpace, 0x39, false, false}}},
        SendCase{"SpaceDownOnly", kSpace, 3, {}, {{kSpace, 0x39, false, true}}},
        SendCase{"SpacePressWithPauses",
                 kSpace,
                 5,
                 {},
                 {{kSpace, 0x39, false, true}, {kSpace, 0x39, false, false}}},
        SendCase{"NegativePauseStillPressesAndReleases",
                 kSpace,
                 -1,
                 {},
                 {{kSpace, 0x39, false, true}, {kSpace, 0x39, false, false}}},
        // A key without a character counts as extended unless told otherwise.
        SendCase{"FunctionKeyIsExtended", kF1, 3, {}, {{kF1, 0x3B, true, true}}},
        SendCase{"GivenFlagWinsForFunctionKey", kF1, 4, false, {{kF1, 0x3B, false, false}}},
        SendCase{"GivenFlagWinsForSpace", kSpace, 3, true, {{kSpace, 0x39, true, true}}},
        SendCase{"UnknownKeyHasNoScanCode", kUnknownKey, 4, {}, {{kUnknownKey, 0, true, false}}}),
    [](const ::testing::TestParamInfo<SendCase>& info) { return info.param.name; });

TEST(SendKeyPauseTest, TheWindowRunsBetweenPressAndRelease) {
  FakeKeyboard keyboard;
  std::optional<size_t> eventsSentWhenTheWindowRan;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [&] { eventsSentWhenTheWindowRan = keyboard.sentEvents().size(); }, Qt::QueuedConnection);

  const Clock::time_point start = Clock::now();
  SendKey(keyboard, kSpace);  // mode 0: 50 ms after the press and after the release
  EXPECT_GE(Clock::now() - start, 100ms);
  EXPECT_EQ(eventsSentWhenTheWindowRan, 1u);
  EXPECT_EQ(keyboard.sentEvents().size(), 2u);
  EXPECT_FALSE(keyboard.IsKeyDown(kSpace));
}

struct DurationCase {
  int32_t count;
  int32_t unit;
  std::chrono::microseconds duration;
};

TEST(WaitDurationTest, CountsInTheUnitsSteps) {
  const DurationCase cases[] = {
      {1000, WaitUnit::Milliseconds, 1s},
      {7, WaitUnit::Microseconds, 7us},
      {2, WaitUnit::Seconds, 2s},
      {1, WaitUnit::Minutes, 60s},
      {1, WaitUnit::Hours, 3600s},
      {1, WaitUnit::Days, 86400s},
      {3, 9, 27ms},  // any other unit: that many milliseconds per step
      {0, WaitUnit::Days, 0us},
      {-5, WaitUnit::Seconds, 0us},
      {5, -2, -10ms},
      {INT32_MAX, WaitUnit::Days, std::chrono::microseconds::max()},
  };
  for (const DurationCase& c : cases) {
    EXPECT_EQ(WaitDuration(c.count, c.unit), c.duration) << c.count << " of unit " << c.unit;
  }
}

// Runs the wait with one queued event; tells whether the event ran inside it.
struct WaitOutcome {
  bool handledInside = false;
  Clock::duration elapsed{};
};

WaitOutcome WaitWithQueuedEvent(
    int32_t count, int32_t unit, std::function<void()> event = [] {}) {
  WaitOutcome outcome;
  bool handled = false;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [&handled, event] {
        handled = true;
        event();
      },
      Qt::QueuedConnection);
  const Clock::time_point start = Clock::now();
  WaitPumping(count, unit);
  outcome.elapsed = Clock::now() - start;
  outcome.handledInside = handled;
  QCoreApplication::sendPostedEvents();  // one that did not run must not leak into the next test
  return outcome;
}

TEST(WaitPumpingTest, HandlesEventsUntilTheTimeIsUp) {
  const WaitOutcome milliseconds = WaitWithQueuedEvent(40, WaitUnit::Milliseconds);
  EXPECT_TRUE(milliseconds.handledInside);
  EXPECT_GE(milliseconds.elapsed, 40ms);

  const WaitOutcome microseconds = WaitWithQueuedEvent(30000, WaitUnit::Microseconds);
  EXPECT_TRUE(microseconds.handledInside);
  EXPECT_GE(microseconds.elapsed, 30ms);
}

TEST(WaitPumpingTest, WaitsThatDoNotHappenReturnWithoutHandlingEvents) {
  EXPECT_FALSE(WaitWithQueuedEvent(0, WaitUnit::Days).handledInside);
  EXPECT_FALSE(WaitWithQueuedEvent(-3, WaitUnit::Hours).handledInside);
  EXPECT_FALSE(WaitWithQueuedEvent(5, -2).handledInside);
}

TEST(WaitPumpingTest, AWaitStartedInsideAWaitEndsOnItsOwnTime) {
  struct NestedCase {
    int outerMs;
    int innerMs;
  };
  for (const NestedCase c : {NestedCase{60, 20}, NestedCase{20, 60}}) {
    SCOPED_TRACE(std::to_string(c.outerMs) + " around " + std::to_string(c.innerMs));
    Clock::duration innerElapsed{};
    const WaitOutcome outer = WaitWithQueuedEvent(c.outerMs, WaitUnit::Milliseconds, [&] {
      const Clock::time_point start = Clock::now();
      WaitPumping(c.innerMs);
      innerElapsed = Clock::now() - start;
    });
    EXPECT_TRUE(outer.handledInside);
    EXPECT_GE(innerElapsed, std::chrono::milliseconds(c.innerMs));
    EXPECT_GE(outer.elapsed, std::chrono::milliseconds(std::max(c.outerMs, c.innerMs)));
  }
}

}  // namespace
}  // namespace vellmora
