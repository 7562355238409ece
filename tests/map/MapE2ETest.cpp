// SPDX-License-Identifier: GPL-3.0-or-later
// The map page on the real Linux backend against vellmora-sim: hotkeys pressed through XTest
// with the stand-in in front, the leader's moves read back from the stand-in's memory by an
// independent reader.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "app/AppContext.h"
#include "platform/SystemPlatform.h"
#include "program/MainWindow.h"
#include "tests/e2e/E2ESupport.h"
#include "tests/fixtures/WholeWindow.h"
#include "tests/hotkeys/PlayerKeys.h"
#include "tests/support/ProcMem.h"
#include "tests/support/SimProcess.h"

namespace vellmora {
namespace {

// The game's map layout, written down again from the game's records.
constexpr uint32_t kOutdoor = 0xC39CF8;
constexpr uint32_t kObjectStride = 0x6f8;
constexpr uint32_t kActorTable = 0xC11134;
constexpr uint32_t kActorStride = 0x2288;
constexpr uint32_t kLeaderIndex = 0xC1C2FC;
constexpr uint32_t kLayerWord = 0xC113A4;
constexpr uint32_t kIndoor = 0xD59694;
constexpr uint32_t kMonsters = 0xCB0504;
constexpr uint32_t kManualSave = 0x5D1B95;

using test::WaitUntil;

class MapE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
      GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    }
    ASSERT_TRUE(sim_.Start()) << sim_.error();
    pid_ = sim_.pid();
    context_ = std::make_unique<AppContext>(CreateSystemPlatform());
    window_ = std::make_unique<test::WholeWindow>(*context_);
    window_->show();
    auto* status = window_->findChild<QLabel*>(QStringLiteral("透明标签13"));
    ASSERT_TRUE(
        WaitUntil([&] { return status->text() == QStringLiteral("VellmoraV1.2版运行中"); }, 10000))
        << status->text().toStdString();
  }

  uint32_t U32(uint32_t address) const { return test::ReadU32(pid_, address).value_or(0xDEADBEEF); }
  std::array<uint32_t, 3> LeaderPosition() const {
    const uint32_t actor = kActorTable + U32(kLeaderIndex) * kActorStride;
    return {U32(actor + 0x9c), U32(actor + 0xa0), U32(actor + 0xa4)};
  }
  // The outdoor items and chests in the stand-in's memory, from index `from` on.
  std::optional<uint32_t> NextItemRecord(int from) const {
    for (int i = from; i <= 100; ++i) {
      const uint32_t record = kOutdoor + static_cast<uint32_t>(i) * kObjectStride;
      const uint8_t kind = test::ReadU8(pid_, record + 0xa4).value_or(0);
      if (kind == 24 || kind == 26 || kind == 41) {
        return record;
      }
    }
    return std::nullopt;
  }
  static std::array<uint32_t, 3> PositionOf(pid_t pid, uint32_t record) {
    std::array<uint32_t, 3> words{};
    for (uint32_t axis = 0; axis < 3; ++axis) {
      words[axis] = test::ReadU32(pid, record + 0x84 + 4 * axis).value_or(0);
    }
    return words;
  }

  std::optional<uint32_t> FirstOfKind(uint32_t base, uint8_t kind) const {
    for (int i = 0; i <= 100; ++i) {
      const uint32_t record = base + static_cast<uint32_t>(i) * kObjectStride;
      if (test::ReadU8(pid_, record + 0xa4) == kind) {
        return record;
      }
    }
    return std::nullopt;
  }
  int MonstersPresent() const {
    int present = 0;
    for (uint32_t i = 0; i <= 50; ++i) {
      present += test::ReadU8(pid_, kMonsters + i * 0x2288).value_or(0);
    }
    return present;
  }
  void Click(const char* name) {
    window_->findChild<QAbstractButton*>(QString::fromUtf8(name))->click();
  }

  test::SimProcess sim_;
  pid_t pid_ = -1;
  std::unique_ptr<AppContext> context_;
  std::unique_ptr<MainWindow> window_;
};

TEST_F(MapE2ETest, AltQPutsTheLeaderOnTheNextItem) {
  const std::optional<uint32_t> first = NextItemRecord(0);
  ASSERT_TRUE(first);
  const int firstIndex = static_cast<int>((*first - kOutdoor) / kObjectStride);
  const std::optional<uint32_t> second = NextItemRecord(firstIndex + 1);
  ASSERT_TRUE(second);
  const std::array<uint32_t, 3> start = LeaderPosition();
  ASSERT_NE(start, PositionOf(pid_, *first));

  window_->findChild<QCheckBox*>(QStringLiteral("选择框5"))->setChecked(true);  // 跳到物品所在地
  test::PlayerKeys keys;
  ASSERT_TRUE(keys.ready());
  ASSERT_TRUE(keys.FocusGame(*context_)) << "the hotkeys did not come on with the game in front";

  keys.Press({XK_Alt_L, XK_q});
  EXPECT_TRUE(WaitUntil([&] { return LeaderPosition() == PositionOf(pid_, *first); }, 2000));
  EXPECT_EQ(U32(kActorTable + U32(kLeaderIndex) * kActorStride), PositionOf(pid_, *first)[0]);
  EXPECT_EQ(U32(kLayerWord), test::ReadU8(pid_, *first + 0xa6).value_or(0xEE));
  EXPECT_EQ(window_->findChild<QLineEdit*>(QStringLiteral("编辑框1006"))->text(),
            QString::number(*first, 16).toUpper());

  // The leader stays where it was put; the next press goes on to the next item.
  test::RunFor(1200);
  EXPECT_EQ(LeaderPosition(), PositionOf(pid_, *first));
  keys.Press({XK_Alt_L, XK_q});
  EXPECT_TRUE(WaitUntil([&] { return LeaderPosition() == PositionOf(pid_, *second); }, 2000));
}

// The stand-in's maze brings cleared monsters back; the automatic clearing keeps them away.
TEST_F(MapE2ETest, MonstersClearedOnceComeBackButNotWhileClearingRuns) {
  ASSERT_GT(MonstersPresent(), 0);
  Click("超级按钮44");  // 手动清怪
  EXPECT_EQ(MonstersPresent(), 0);
  ASSERT_TRUE(WaitUntil([&] { return MonstersPresent() > 0; }, 8000))
      << "the maze brought no monster back";

  test::PlayerKeys keys;
  ASSERT_TRUE(keys.FocusGame(*context_)) << "the hotkeys did not come on with the game in front";
  keys.Press({XK_Control_L, XK_n});  // 自动清怪
  ASSERT_TRUE(window_->findChild<QCheckBox*>(QStringLiteral("选择框31"))->isChecked());
  EXPECT_TRUE(WaitUntil([&] { return MonstersPresent() == 0; }, 1000));
  // Over a respawn period the monsters stay away: each comes back for half a second at most.
  int seenPresent = 0;
  for (int sample = 0; sample < 14; ++sample) {
    test::RunFor(500);
    seenPresent = std::max(seenPresent, MonstersPresent());
  }
  EXPECT_LE(seenPresent, 1);
  EXPECT_EQ(MonstersPresent(), 0);
}

// Saving anywhere, and the save dialogue called through the indoor map's first record: the
// record is a triggered save point for a second, then has its own words back.
TEST_F(MapE2ETest, SaveDialogueTriggerLendsTheIndoorRecordForASecond) {
  Click("超级按钮40");  // 手动存档
  EXPECT_EQ(test::ReadU8(pid_, kManualSave), 1);

  const std::array<uint32_t, 3> offsets{0x00, 0x5d, 0xa4};
  std::array<uint32_t, 3> before{};
  for (size_t i = 0; i < offsets.size(); ++i) {
    before[i] = U32(kIndoor + offsets[i]);
  }
  ASSERT_NE(before[2] & 0xff, 42u);
  std::array<uint32_t, 3> during{};
  QTimer::singleShot(400, [&] {
    for (size_t i = 0; i < offsets.size(); ++i) {
      during[i] = U32(kIndoor + offsets[i]);
    }
  });
  Click("超级按钮39");  // 室内自动存档
  EXPECT_EQ(during, (std::array<uint32_t, 3>{1, 1, 42}));
  for (size_t i = 0; i < offsets.size(); ++i) {
    EXPECT_EQ(U32(kIndoor + offsets[i]), before[i]) << "word at +" << offsets[i];
  }
}

// The stand-in's Space opens the chest under the leader's feet, and it stays open.
TEST_F(MapE2ETest, SpaceOpensTheChestUnderTheLeaderAndShiftZWalksToAnExit) {
  const std::optional<uint32_t> chest = FirstOfKind(kOutdoor, 26);
  ASSERT_TRUE(chest);
  window_->findChild<QCheckBox*>(QStringLiteral("选择框5"))->setChecked(true);
  test::PlayerKeys keys;
  ASSERT_TRUE(keys.FocusGame(*context_)) << "the hotkeys did not come on with the game in front";
  // Walk the items up to the chest, then open it with the game's own key.
  for (int press = 0; press < 10 && LeaderPosition() != PositionOf(pid_, *chest); ++press) {
    keys.Press({XK_Alt_L, XK_q});
    test::RunFor(100);
  }
  ASSERT_EQ(LeaderPosition(), PositionOf(pid_, *chest));
  ASSERT_EQ(test::ReadU16(pid_, *chest), 0);
  keys.Press({XK_space});
  EXPECT_TRUE(WaitUntil([&] { return test::ReadU16(pid_, *chest) == 1; }, 2000));
  test::RunFor(1200);
  EXPECT_EQ(test::ReadU16(pid_, *chest), 1);

  // Shift+Z: the next exit with a destination and a place.
  keys.Press({XK_Shift_L, XK_z});
  const QString destination = window_->findChild<QLineEdit*>(QStringLiteral("编辑框1008"))->text();
  ASSERT_FALSE(destination.isEmpty());
  const uint32_t exit =
      window_->findChild<QLineEdit*>(QStringLiteral("编辑框1006"))->text().toUInt(nullptr, 16);
  EXPECT_EQ(static_cast<int32_t>(U32(exit + 0xe4)), destination.toInt());
  EXPECT_GT(destination.toInt(), 0);
  EXPECT_EQ(LeaderPosition(), PositionOf(pid_, exit));
}

}  // namespace
}  // namespace vellmora

int main(int argc, char* argv[]) {
  return vellmora::test::RunOffscreenTests(argc, argv);
}
