// SPDX-License-Identifier: GPL-3.0-or-later
// The party pages on the real Linux backend against vellmora-sim: what the player types and
// switches is read back from the stand-in's memory by an independent reader.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <QThread>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/AppContext.h"
#include "app/NumberEdit.h"
#include "core/FormTimer.h"
#include "platform/SystemPlatform.h"
#include "program/MainWindow.h"
#include "tests/e2e/E2ESupport.h"
#include "tests/fixtures/WholeWindow.h"
#include "tests/hotkeys/PlayerKeys.h"
#include "tests/support/ProcMem.h"
#include "tests/support/SimProcess.h"

namespace vellmora {
namespace {

constexpr uint32_t kParty = 0xC0F160;
constexpr uint32_t kStride = 0x5f4;
constexpr uint32_t kJingMax = 0x4;
constexpr uint32_t kJing = 0x154;
constexpr uint32_t kPlayTime = 0xC01D10;
constexpr uint32_t kLeaderIndex = 0xC1C2FC;
constexpr uint32_t kLeaderObject = 0xC1D1E0;
constexpr uint32_t kActorLeaderFlag = 0xC113A8;
constexpr uint32_t kActorStride = 0x2288;

uint32_t Member(int m) {
  return kParty + static_cast<uint32_t>(m) * kStride;
}

using test::WaitUntil;

// Lets the window run (its timers tick) for a while.
using test::RunFor;

int32_t ReadI32(pid_t pid, uint32_t address) {
  const auto value = test::ReadU32(pid, address);
  return value ? static_cast<int32_t>(*value) : INT32_MIN;
}

class PartyE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
      GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    }
  }

  // Starts the stand-in and waits until the window has attached to it.
  void Attach(std::vector<std::string> arguments = {}) {
    test::SimLaunch launch;
    launch.arguments = std::move(arguments);
    ASSERT_TRUE(sim_.Start(launch)) << sim_.error();
    auto* status = window_.findChild<QLabel*>(QStringLiteral("透明标签13"));
    ASSERT_TRUE(
        WaitUntil([&] { return status->text() == QStringLiteral("VellmoraV1.2版运行中"); }, 5000));
    ASSERT_EQ(context_.session.TargetPid, sim_.pid());
  }

  template <typename T>
  T* Find(const char* name) {
    return window_.findChild<T*>(QString::fromUtf8(name));
  }
  void Choose(const char* name, int index) {
    auto* combo = Find<QComboBox>(name);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
  }
  void Type(const char* name, const QString& text) {
    auto* edit = Find<NumberEdit>(name);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  }

  AppContext context_{CreateSystemPlatform()};
  test::WholeWindow window_{context_};
  test::SimProcess sim_;
};

TEST_F(PartyE2ETest, AttributeBoxesShowAndWriteTheChosenMember) {
  Attach();
  const pid_t pid = sim_.pid();
  Choose("组合框1", 1);
  const QString level = QString::number(ReadI32(pid, Member(1)));
  ASSERT_TRUE(WaitUntil([&] { return Find<NumberEdit>("编辑框3")->text() == level; }, 3000));

  Type("编辑框12", QStringLiteral("321"));
  EXPECT_EQ(ReadI32(pid, Member(1) + 0x10), 321);
  Type("编辑框3", QStringLiteral("150"));
  EXPECT_EQ(ReadI32(pid, Member(1)), 100);
  Type("编辑框21", QStringLiteral("999999"));
  EXPECT_EQ(ReadI32(pid, kParty + 0x1b84), 999999);
  // The next refresh shows what the stand-in now holds.
  EXPECT_TRUE(WaitUntil([&] { return Find<NumberEdit>("编辑框3")->text() == "100"; }, 3000));
}

TEST_F(PartyE2ETest, JingLockKeepsTheChosenMemberAtMaximumWhileTheStandInDrains) {
  Attach({"--drain"});
  const pid_t pid = sim_.pid();
  const int32_t otherStart = ReadI32(pid, Member(1) + kJing);
  Choose("组合框1", 3);  // 岚汐, hurt in the save
  RunFor(1200);          // a refresh makes member 3 the chosen one for the lock's range too
  const int32_t maximum = ReadI32(pid, Member(3) + kJingMax);
  ASSERT_LT(ReadI32(pid, Member(3) + kJing), maximum);

  test::PlayerKeys keys;
  ASSERT_TRUE(keys.FocusGame(context_)) << "the hotkeys did not come on with the game in front";
  keys.Press({XK_Alt_L, XK_F1});
  ASSERT_TRUE(Find<QCheckBox>("选择框98")->isChecked());
  // What the lock wrote is read right after its timer's tick: the stand-in drains 精 again
  // within its next frame, sooner than a poll of the game may come round on a loaded machine.
  auto* jingTimer = window_.findChild<FormTimer*>(QStringLiteral("时钟20"));
  ASSERT_NE(jingTimer, nullptr);
  const std::optional<int32_t> afterTick = test::ReadAfterTicksUntil(
      *jingTimer, [&] { return ReadI32(pid, Member(3) + kJing); }, maximum, 3000);
  ASSERT_EQ(afterTick, maximum) << "精 " << (afterTick ? std::to_string(*afterTick) : "not read")
                                << " after a tick, " << maximum << " its maximum";
  // Between two lock ticks the fog takes a little; it never gets further.
  for (int sample = 0; sample < 10; ++sample) {
    RunFor(200);
    EXPECT_GE(ReadI32(pid, Member(3) + kJing), maximum - 60);
  }
  // The unchosen member keeps losing 精.
  EXPECT_LT(ReadI32(pid, Member(1) + kJing), otherStart);

  keys.Press({XK_Alt_L, XK_F1});
  EXPECT_FALSE(Find<QCheckBox>("选择框98")->isChecked());
  EXPECT_TRUE(WaitUntil([&] { return ReadI32(pid, Member(3) + kJing) < maximum - 60; }, 5000));
}

TEST_F(PartyE2ETest, PlayTimeKeepsRunningWhileAttached) {
  Attach();
  const pid_t pid = sim_.pid();
  const auto before = test::ReadDouble(pid, kPlayTime);
  ASSERT_TRUE(before);
  // Over two refreshes of the play-time boxes the clock only ever moves forward: showing it
  // never writes a whole number of seconds back over the game's running fraction.
  double last = *before;
  for (int sample = 0; sample < 100; ++sample) {
    RunFor(25);
    const auto now = test::ReadDouble(pid, kPlayTime);
    ASSERT_TRUE(now);
    ASSERT_GE(*now, last);
    last = *now;
  }
  const auto after = test::ReadDouble(pid, kPlayTime);
  ASSERT_TRUE(after);
  EXPECT_GT(*after, *before);
  const int64_t seconds = static_cast<int64_t>(*after);
  EXPECT_EQ(Find<NumberEdit>("编辑框50")->text().toLongLong(), seconds / 3600);
}

TEST_F(PartyE2ETest, ChoosingALeaderMovesTheFlagsAndTheLeaderObject) {
  Attach();
  const pid_t pid = sim_.pid();
  ASSERT_EQ(ReadI32(pid, kLeaderIndex), 0);
  Choose("组合框31", 2);
  EXPECT_EQ(ReadI32(pid, kLeaderIndex), 2);
  EXPECT_EQ(test::ReadU32(pid, kLeaderObject), 0xC11130u + 2 * kActorStride);
  EXPECT_EQ(ReadI32(pid, kActorLeaderFlag), 0);
  EXPECT_EQ(ReadI32(pid, kActorLeaderFlag + 2 * kActorStride), 1);
  const auto slotBase = test::ReadU32(pid, 0xC01CDC);
  ASSERT_TRUE(slotBase);
  EXPECT_EQ(test::ReadU32(pid, *slotBase + 0x17c), 0xC11130u + 2 * kActorStride);
}

}  // namespace
}  // namespace vellmora

int main(int argc, char* argv[]) {
  return vellmora::test::RunOffscreenTests(argc, argv);
}
