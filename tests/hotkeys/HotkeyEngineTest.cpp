// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <ostream>
#include <string>
#include <vector>

#include "hotkeys/HotkeyEngine.h"
#include "hotkeys/HotkeyTable.h"
#include "hotkeys/WaitPumping.h"
#include "platform/fake/FakeKeyboard.h"

namespace vellmora {
namespace {

using HotkeyModifier::Alt;
using HotkeyModifier::Ctrl;
using HotkeyModifier::LeftWindows;
using HotkeyModifier::Shift;
constexpr int kF1 = VirtualKey::F(1);
constexpr int kF4 = VirtualKey::F(4);

class HotkeyEngineTest : public ::testing::Test {
 protected:
  // A handler that records the id it was run with.
  HotkeyHandler Recorder() {
    return [this](int32_t id) { fired_.push_back(id); };
  }

  // One tick of the poll with exactly `held` down, then the posted presses.
  void PressAndPoll(const std::vector<int>& held) {
    keyboard_.HoldOnly(held);
    engine_.PollHotkeys();
    QCoreApplication::sendPostedEvents();
  }

  FakeKeyboard keyboard_;
  HotkeyEngine engine_{keyboard_};
  std::vector<int32_t> fired_;
};

TEST_F(HotkeyEngineTest, IdsFollowTheListPositionAndComeBackOnReregistration) {
  EXPECT_EQ(engine_.RegisterHotkey(Recorder(), 0, Alt), 0);
  EXPECT_TRUE(engine_.records().empty());
  EXPECT_FALSE(engine_.isPolling());

  EXPECT_EQ(engine_.RegisterHotkey(Recorder(), kF1, Alt), 1000001);
  EXPECT_TRUE(engine_.isPolling());
  EXPECT_EQ(engine_.RegisterHotkey(Recorder(), kF1, Ctrl), 1000002);
  EXPECT_EQ(engine_.RegisterHotkey(Recorder(), kF1, Alt, 'Q'), 1000003);
  ASSERT_EQ(engine_.records().size(), 3u);

  EXPECT_TRUE(engine_.UnregisterHotkey(1000002));
  EXPECT_EQ(engine_.records()[1].id, 0);
  EXPECT_FALSE(engine_.UnregisterHotkey(1000002));
  EXPECT_FALSE(engine_.UnregisterHotkey(42));
  EXPECT_EQ(engine_.RegisterHotkey(Recorder(), kF1, Ctrl), 1000002);

  EXPECT_TRUE(engine_.UnregisterHotkey(0));
  for (const HotkeyRecord& record : engine_.records()) {
    EXPECT_EQ(record.id, 0);
  }
  // Back on out of order: each record takes its own position's id.
  EXPECT_EQ(engine_.RegisterHotkey(Recorder(), kF1, Alt, 'Q'), 1000003);
  EXPECT_EQ(engine_.RegisterHotkey(Recorder(), kF1, Alt), 1000001);
  EXPECT_EQ(engine_.records()[1].id, 0);
  EXPECT_EQ(engine_.records().size(), 3u);
}

TEST_F(HotkeyEngineTest, UnregisteringAllSucceedsOnAnEmptyListAndAnIdDoesNot) {
  EXPECT_TRUE(engine_.UnregisterHotkey(0));
  EXPECT_FALSE(engine_.UnregisterHotkey(HotkeyEngine::kFirstId));
}

TEST_F(HotkeyEngineTest, ReregistrationReplacesTheHandler) {
  std::vector<std::string> runs;
  engine_.RegisterHotkey([&](int32_t) { runs.push_back("old"); }, kF1, Alt);
  engine_.RegisterHotkey([&](int32_t) { runs.push_back("new"); }, kF1, Alt);
  PressAndPoll({VirtualKey::Alt, kF1});
  EXPECT_EQ(runs, (std::vector<std::string>{"new"}));
}

TEST_F(HotkeyEngineTest, APressRunsItsHandlerAfterThePollWithOneReadOfTheKeys) {
  engine_.RegisterHotkey(Recorder(), kF1, Alt);
  engine_.RegisterHotkey(Recorder(), kF1, Ctrl);
  engine_.RegisterHotkey(Recorder(), 'Q', Alt);
  keyboard_.HoldOnly({VirtualKey::Alt, kF1});
  engine_.PollHotkeys();
  EXPECT_TRUE(fired_.empty()) << "the handler must be posted, not run inside the poll";
  EXPECT_EQ(keyboard_.allKeyReads(), 1);
  EXPECT_EQ(keyboard_.singleKeyReads(), 0);
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(fired_, (std::vector<int32_t>{1000001}));
}

// A run of polls: the keys held at each tick and the records (by position in
// `combinations`) whose handlers have run so far, in order.
struct PollStep {
  std::vector<int> held;
  std::vector<int> firedSoFar;
};
struct Combination {
  int key;
  int modifiers;
  int secondKey = 0;
};
struct PollCase {
  std::string name;
  std::vector<Combination> combinations;
  std::vector<PollStep> steps;
  friend void PrintTo(const PollCase& poll, std::ostream* out) { *out << poll.name; }
};

class HotkeyPollTest : public HotkeyEngineTest, public ::testing::WithParamInterface<PollCase> {};

TEST_P(HotkeyPollTest, FiresOnTheEdgeWithExactlyItsModifiers) {
  const PollCase& poll = GetParam();
  for (const Combination& c : poll.combinations) {
    engine_.RegisterHotkey(Recorder(), c.key, c.modifiers, c.secondKey);
  }
  for (size_t step = 0; step < poll.steps.size(); ++step) {
    PressAndPoll(poll.steps[step].held);
    std::vector<int32_t> expected;
    for (const int position : poll.steps[step].firedSoFar) {
      expected.push_back(HotkeyEngine::kFirstId + position);
    }
    EXPECT_EQ(fired_, expected) << "after step " << step;
  }
}

constexpr int kAlt = VirtualKey::Alt;
constexpr int kCtrl = VirtualKey::Ctrl;
constexpr int kShift = VirtualKey::Shift;

INSTANTIATE_TEST_SUITE_P(
    Presses, HotkeyPollTest,
    ::testing::Values(
        PollCase{"HeldKeyFiresOnceAndAgainAfterRelease",
                 {{kF1, Alt}},
                 {{{}, {}},
                  {{kAlt}, {}},
                  {{kAlt, kF1}, {0}},
                  {{kAlt, kF1}, {0}},
                  {{kAlt, kF1}, {0}},
                  {{kAlt}, {0}},
                  {{kAlt, kF1}, {0, 0}}}},
        PollCase{"KeyBeforeItsModifierStaysSpentUntilReleased",
                 {{kF1, Alt}},
                 {{{kF1}, {}}, {{kAlt, kF1}, {}}, {{kAlt}, {}}, {{kAlt, kF1}, {0}}}},
        PollCase{"CtrlAltF1FiresNothingAndF1StaysSpentWhenCtrlGoes",
                 {{kF1, Alt}, {kF1, Ctrl}},
                 {{{kCtrl, kAlt, kF1}, {}}, {{kAlt, kF1}, {}}, {{kAlt}, {}}, {{kAlt, kF1}, {0}}}},
        PollCase{"EachRecordKeepsItsOwnEdge",
                 {{kF1, Alt}, {kF1, Ctrl}},
                 {{{kAlt, kF1}, {0}}, {{kCtrl, kF1}, {0}}, {{kCtrl}, {0}}, {{kCtrl, kF1}, {0, 1}}}},
        PollCase{
            "AnExtraModifierRefuses",
            {{kF1, Alt}, {'Q', 0}},
            {{{kAlt, kShift, kF1}, {}}, {{kAlt, 'Q'}, {}}, {{'Q'}, {}}, {{}, {}}, {{'Q'}, {1}}}},
        PollCase{"ModifierSumsAndTheLeftWindowsKey",
                 {{kF4, Ctrl + Shift}, {kF1, LeftWindows}, {'Z', Alt}},
                 {{{kCtrl, kShift, kF4}, {0}},
                  {{VirtualKey::LeftWindows, kF1}, {0, 1}},
                  // The right Windows key is no modifier.
                  {{VirtualKey::RightWindows, kAlt, 'Z'}, {0, 1, 2}}}},
        PollCase{"SecondKeyMustBeDownWhenTheKeyGoesDown",
                 {{kF1, Alt, 'Q'}},
                 {{{kAlt, kF1}, {}},
                  {{kAlt, kF1, 'Q'}, {}},
                  {{kAlt, 'Q'}, {}},
                  {{kAlt, 'Q', kF1}, {0}}}}),
    [](const ::testing::TestParamInfo<PollCase>& info) { return info.param.name; });

TEST_F(HotkeyEngineTest, SwitchedOffRecordsStayQuietAndKeepTheirEdge) {
  const int32_t id = engine_.RegisterHotkey(Recorder(), kF1, Alt);
  PressAndPoll({kAlt, kF1});
  ASSERT_EQ(fired_.size(), 1u);

  // Switched off and on again while the keys stay held, as the once-a-second
  // refresh does: the held key does not fire a second time.
  engine_.UnregisterHotkey(0);
  EXPECT_EQ(engine_.RegisterHotkey(Recorder(), kF1, Alt), id);
  PressAndPoll({kAlt, kF1});
  EXPECT_EQ(fired_.size(), 1u);

  engine_.UnregisterHotkey(id);
  PressAndPoll({kAlt});
  PressAndPoll({kAlt, kF1});
  EXPECT_EQ(fired_.size(), 1u) << "a switched-off record fired";

  EXPECT_EQ(engine_.RegisterHotkey(Recorder(), kF1, Alt), id);
  PressAndPoll({kAlt});
  PressAndPoll({kAlt, kF1});
  EXPECT_EQ(fired_, (std::vector<int32_t>{id, id}));
}

TEST_F(HotkeyEngineTest, ThePollRunsOnItsOwnTimerFromTheFirstRegistration) {
  keyboard_.HoldOnly({kAlt, kF1});
  WaitPumping(3 * HotkeyEngine::kPollPeriodMs);
  EXPECT_EQ(keyboard_.allKeyReads(), 0) << "polled before anything was registered";

  engine_.RegisterHotkey(Recorder(), kF1, Alt);
  for (int waited = 0; fired_.empty() && waited < 200; ++waited) {
    WaitPumping(HotkeyEngine::kPollPeriodMs);
  }
  WaitPumping(5 * HotkeyEngine::kPollPeriodMs);  // more ticks with the key still held
  EXPECT_EQ(fired_, (std::vector<int32_t>{1000001}));
  EXPECT_GT(keyboard_.allKeyReads(), 2);
}

// On a keyboard that tells key changes, only the ticks after which something
// may have changed are run.
class HotkeyEngineSkipTest : public ::testing::Test {
 protected:
  // Handles events until the due tick has run.
  void RunDueTick() {
    for (int waited = 0; engine_.isPolling() && waited < 200; ++waited) {
      WaitPumping(HotkeyEngine::kPollPeriodMs);
    }
    ASSERT_FALSE(engine_.isPolling());
    QCoreApplication::sendPostedEvents();
  }

  // Lets several periods pass; no tick may run.
  void ExpectNoTicks() {
    const int reads = keyboard_.allKeyReads();
    WaitPumping(5 * HotkeyEngine::kPollPeriodMs);
    EXPECT_EQ(keyboard_.allKeyReads(), reads);
  }

  HotkeyHandler Recorder() {
    return [this](int32_t id) { fired_.push_back(id); };
  }

  FakeKeyboard keyboard_{/*tellsKeyChanges=*/true};
  HotkeyEngine engine_{keyboard_};
  std::vector<int32_t> fired_;
};

TEST_F(HotkeyEngineSkipTest, KeyChangesRunTheNextTickAndNothingElseDoes) {
  keyboard_.HoldOnly({kAlt});
  EXPECT_FALSE(engine_.isPolling()) << "a tick before anything was registered";

  const int32_t altF1 = engine_.RegisterHotkey(Recorder(), kF1, Alt);
  EXPECT_TRUE(engine_.isPolling());  // the first tick
  RunDueTick();
  ExpectNoTicks();  // Alt stays down, nothing changes

  // Keys pressed a moment apart wait for the same tick.
  keyboard_.HoldOnly({kAlt, kF1});
  EXPECT_TRUE(engine_.isPolling());
  keyboard_.HoldOnly({kAlt, kF1, 'Q'});
  RunDueTick();
  EXPECT_EQ(fired_, (std::vector<int32_t>{altF1}));
  ExpectNoTicks();

  // Switched off and on again with the keys held: a tick runs, and the held
  // key does not fire again.
  engine_.UnregisterHotkey(0);
  engine_.RegisterHotkey(Recorder(), kF1, Alt);
  RunDueTick();
  EXPECT_EQ(fired_, (std::vector<int32_t>{altF1}));

  // A record switched on while its keys are held fires at that tick.
  keyboard_.HoldOnly({kCtrl, kF4});
  RunDueTick();
  const int32_t ctrlF4 = engine_.RegisterHotkey(Recorder(), kF4, Ctrl);
  RunDueTick();
  EXPECT_EQ(fired_, (std::vector<int32_t>{altF1, ctrlF4}));

  keyboard_.HoldOnly({});
  RunDueTick();
  ExpectNoTicks();
  engine_.RegisterHotkey(Recorder(), 'Z', Alt);  // with every key up nothing can fire
  EXPECT_FALSE(engine_.isPolling());
}

// The keys let go while the records were switched off (the game was behind another window),
// the records switched on again, and the combination pressed right after: a poll running every
// tick has cleared the old mark in between and fires; the skipping poll must too.
TEST_F(HotkeyEngineSkipTest, KeyLetGoWhileSwitchedOffFiresWhenPressedAgainAfterSwitchOn) {
  const int32_t altF1 = engine_.RegisterHotkey(Recorder(), kF1, Alt);
  RunDueTick();
  keyboard_.HoldOnly({kAlt, kF1});
  RunDueTick();
  ASSERT_EQ(fired_, (std::vector<int32_t>{altF1}));

  engine_.UnregisterHotkey(0);
  keyboard_.HoldOnly({});
  RunDueTick();
  EXPECT_EQ(engine_.RegisterHotkey(Recorder(), kF1, Alt), altF1);
  RunDueTick();  // the tick after switching on sees the key up
  keyboard_.HoldOnly({kAlt, kF1});
  RunDueTick();
  EXPECT_EQ(fired_, (std::vector<int32_t>{altF1, altF1}));

  // Pressed in the same tick as the switch-on, it stays the held key it was: no second fire.
  engine_.UnregisterHotkey(0);
  keyboard_.HoldOnly({});
  RunDueTick();
  keyboard_.HoldOnly({kAlt, kF1});
  RunDueTick();
  engine_.RegisterHotkey(Recorder(), kF1, Alt);
  RunDueTick();
  EXPECT_EQ(fired_, (std::vector<int32_t>{altF1, altF1}));
}

// The fake keyboard behind a poll that either answers only the keys it asks for, as the
// Windows keyboard reads them one by one, or answers every key whatever it asks for, as a
// read of all 255 does. It keeps every key the poll asked for.
class AskingKeyboard final : public Keyboard {
 public:
  explicit AskingKeyboard(bool answersEveryKey) : answersEveryKey_(answersEveryKey) {}

  FakeKeyboard keys;
  KeyStates asked;

  bool IsKeyDown(int virtualKey) override { return keys.IsKeyDown(virtualKey); }
  KeyStates ReadKeyStates() override { return keys.ReadKeyStates(); }
  KeyStates ReadKeys(const KeyStates& wanted) override {
    asked |= wanted;
    return answersEveryKey_ ? keys.ReadKeyStates() : keys.ReadKeys(wanted);
  }
  bool NotifyKeyChanges(std::function<void()> changed) override {
    return keys.NotifyKeyChanges(std::move(changed));
  }
  void SendKeyEvent(int virtualKey, uint8_t scanCode, bool extended, bool down) override {
    keys.SendKeyEvent(virtualKey, scanCode, extended, down);
  }
  uint32_t CharacterOfKey(int virtualKey) override { return keys.CharacterOfKey(virtualKey); }
  uint8_t ScanCodeOfKey(int virtualKey) override { return keys.ScanCodeOfKey(virtualKey); }

 private:
  bool answersEveryKey_;
};

// The keys of a row's combination: its modifiers' keys, then the key.
std::vector<int> KeysOf(const HotkeyBinding& row) {
  std::vector<int> keys;
  if (row.modifiers & Alt) {
    keys.push_back(VirtualKey::Alt);
  }
  if (row.modifiers & Ctrl) {
    keys.push_back(VirtualKey::Ctrl);
  }
  if (row.modifiers & Shift) {
    keys.push_back(VirtualKey::Shift);
  }
  keys.push_back(row.key);
  return keys;
}

// Every combination of the tool's table pressed in turn, once with W held all along (the
// player walking: a key no row names) and once with the left Windows key (a modifier no row
// uses, which must refuse every row): the poll that reads only the table's keys and the
// modifiers decides exactly as the one that reads every key, and asks for nothing else.
TEST(HotkeyPollKeysTest, ReadingTheTablesKeysDecidesAsReadingEveryKey) {
  constexpr int kWalk = 'W';
  KeyStates tableKeys;
  for (const HotkeyBinding& row : HotkeyTable()) {
    ASSERT_NE(row.key, kWalk) << "W must be a key no row names";
    tableKeys.set(static_cast<size_t>(row.key));
  }
  KeyStates polledKeys = tableKeys;
  for (const int modifier : {kAlt, kCtrl, kShift, static_cast<int>(VirtualKey::LeftWindows)}) {
    polledKeys.set(static_cast<size_t>(modifier));
  }

  AskingKeyboard tableOnly(/*answersEveryKey=*/false);
  AskingKeyboard everyKey(/*answersEveryKey=*/true);
  HotkeyEngine tableEngine(tableOnly);
  HotkeyEngine everyKeyEngine(everyKey);
  std::vector<int32_t> tableFired;
  std::vector<int32_t> everyKeyFired;
  for (const HotkeyBinding& row : HotkeyTable()) {
    tableEngine.RegisterHotkey([&](int32_t id) { tableFired.push_back(id); }, row.key,
                               row.modifiers);
    everyKeyEngine.RegisterHotkey([&](int32_t id) { everyKeyFired.push_back(id); }, row.key,
                                  row.modifiers);
  }
  EXPECT_EQ(tableEngine.keysPolled(), polledKeys);

  const auto pollBoth = [&](const std::vector<int>& held) {
    tableOnly.keys.HoldOnly(held);
    everyKey.keys.HoldOnly(held);
    tableEngine.PollHotkeys();
    everyKeyEngine.PollHotkeys();
    QCoreApplication::sendPostedEvents();
  };
  std::vector<int32_t> expected;
  for (size_t position = 0; position < HotkeyTable().size(); ++position) {
    const HotkeyBinding& row = HotkeyTable()[position];
    std::vector<int> held = KeysOf(row);
    SCOPED_TRACE(::testing::Message()
                 << "row " << position << ", key " << row.key << ", modifiers " << row.modifiers);

    pollBoth({kWalk});
    held.insert(held.begin(), kWalk);
    pollBoth(held);
    pollBoth(held);  // held: no second press
    expected.push_back(HotkeyEngine::kFirstId + static_cast<int32_t>(position));
    EXPECT_EQ(tableFired, expected);
    EXPECT_EQ(everyKeyFired, expected);
    pollBoth({});

    held.front() = VirtualKey::LeftWindows;
    pollBoth(held);
    pollBoth({});
    EXPECT_EQ(tableFired, expected) << "fired with the left Windows key down";
    EXPECT_EQ(everyKeyFired, expected);
  }
  EXPECT_EQ(tableOnly.asked, polledKeys);
  EXPECT_FALSE(tableOnly.asked.test(kWalk));
}

TEST_F(HotkeyEngineTest, ThePollEndsWhileEveryRecordIsOffAndComesBackWithOne) {
  const int32_t altF1 = engine_.RegisterHotkey(Recorder(), kF1, Alt);
  const int32_t ctrlF1 = engine_.RegisterHotkey(Recorder(), kF1, Ctrl);
  ASSERT_TRUE(engine_.isPolling());

  // The refresh's switching everything off and straight on again leaves the poll running.
  engine_.UnregisterHotkey(0);
  engine_.RegisterHotkey(Recorder(), kF1, Alt);
  engine_.RegisterHotkey(Recorder(), kF1, Ctrl);
  WaitPumping(3 * HotkeyEngine::kPollPeriodMs);
  EXPECT_TRUE(engine_.isPolling());

  // One record off, one on: the poll goes on, reading the one's key and the modifiers.
  EXPECT_TRUE(engine_.UnregisterHotkey(ctrlF1));
  WaitPumping(3 * HotkeyEngine::kPollPeriodMs);
  EXPECT_TRUE(engine_.isPolling());
  KeyStates altF1Keys;
  for (const int key : {kF1, kAlt, kCtrl, kShift, static_cast<int>(VirtualKey::LeftWindows)}) {
    altF1Keys.set(static_cast<size_t>(key));
  }
  EXPECT_EQ(engine_.keysPolled(), altF1Keys);

  // The last one off: the next tick ends the poll, and no key is read from then on.
  EXPECT_TRUE(engine_.UnregisterHotkey(altF1));
  for (int waited = 0; engine_.isPolling() && waited < 200; ++waited) {
    WaitPumping(HotkeyEngine::kPollPeriodMs);
  }
  EXPECT_FALSE(engine_.isPolling());
  EXPECT_TRUE(engine_.keysPolled().none());
  const int reads = keyboard_.allKeyReads();
  keyboard_.HoldOnly({kAlt, kF1});
  WaitPumping(5 * HotkeyEngine::kPollPeriodMs);
  EXPECT_EQ(keyboard_.allKeyReads(), reads);
  EXPECT_TRUE(fired_.empty());

  // Switched on with the keys held: the poll runs again and the press fires, as it would
  // have with the poll running all along.
  EXPECT_EQ(engine_.RegisterHotkey(Recorder(), kF1, Alt), altF1);
  EXPECT_TRUE(engine_.isPolling());
  for (int waited = 0; fired_.empty() && waited < 200; ++waited) {
    WaitPumping(HotkeyEngine::kPollPeriodMs);
  }
  EXPECT_EQ(fired_, (std::vector<int32_t>{altF1}));
  EXPECT_GT(keyboard_.allKeyReads(), reads);

  // Handlers dropped: everything off, the poll ends as well.
  engine_.DropHandlers();
  for (int waited = 0; engine_.isPolling() && waited < 200; ++waited) {
    WaitPumping(HotkeyEngine::kPollPeriodMs);
  }
  EXPECT_FALSE(engine_.isPolling());
}

TEST_F(HotkeyEngineSkipTest, KeyChangesWhileEveryRecordIsOffRunNoTick) {
  const int32_t altF1 = engine_.RegisterHotkey(Recorder(), kF1, Alt);
  RunDueTick();
  engine_.UnregisterHotkey(0);
  keyboard_.HoldOnly({kAlt});
  EXPECT_FALSE(engine_.isPolling());
  keyboard_.HoldOnly({kAlt, kF1});
  ExpectNoTicks();
  EXPECT_TRUE(fired_.empty());

  // Switched on with Alt+F1 held since: it fires at the next tick, as with every tick run.
  EXPECT_EQ(engine_.RegisterHotkey(Recorder(), kF1, Alt), altF1);
  RunDueTick();
  EXPECT_EQ(fired_, (std::vector<int32_t>{altF1}));
}

}  // namespace
}  // namespace vellmora
