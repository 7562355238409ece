// The map page on the real Linux backend against vellmora-sim: hotkeys pressed through XTest
// with the stand-in in front, the leader's moves read back from the stand-in's memory by an
// independent reader.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "app/AppContext.h"
#include "app/MainWindow.h"
#include "platform/SystemPlatform.h"
#include "tests/e2e/E2ESupport.h"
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
    window_ = std::make_unique<MainWindow>(*context_);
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

}  // namespace
}  // namespace vellmora

int main(int argc, char* argv[]) {
  return vellmora::test::RunOffscreenTests(argc, argv);
}
