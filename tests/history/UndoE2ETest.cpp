// SPDX-License-Identifier: GPL-3.0-or-later
// Undo against vellmora-sim on the real Linux backend: a hotkey's change taken back and done
// again from the modifier's window, read back from the stand-in's memory by an independent
// reader.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QTest>
#include <optional>
#include <vector>

#include "app/AppContext.h"
#include "history/ChangeHistory.h"
#include "platform/SystemPlatform.h"
#include "program/MainWindow.h"
#include "tests/e2e/E2ESupport.h"
#include "tests/fixtures/WholeWindow.h"
#include "tests/hotkeys/PlayerKeys.h"
#include "tests/support/ProcMem.h"
#include "tests/support/SimProcess.h"

namespace vellmora {
namespace {

constexpr uint32_t kInventory = 0xC10CC4;
constexpr uint32_t kInventoryMove = 0x993000;
constexpr uint32_t kInventoryCapacity = 448;

using test::WaitUntil;

class UndoE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
      GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    }
  }

  AppContext context_{CreateSystemPlatform()};
  test::WholeWindow window_{context_};
  test::SimProcess sim_;
};

TEST_F(UndoE2ETest, ShiftFourUndoneAndRedoneFromTheWindowInTheStandInsMemory) {
  window_.show();
  ASSERT_TRUE(sim_.Start({})) << sim_.error();
  auto* status = window_.findChild<QLabel*>(QStringLiteral("透明标签13"));
  ASSERT_TRUE(
      WaitUntil([&] { return status->text() == QStringLiteral("VellmoraV1.2版运行中"); }, 5000));
  const pid_t pid = sim_.pid();
  // The inventory's two pointers and the area Shift+4 fills, as the game holds them.
  const auto inventory = [&] {
    std::vector<std::byte> bytes =
        test::ReadProcMem(pid, kInventory, 8).value_or(std::vector<std::byte>{});
    const auto area = test::ReadProcMem(pid, kInventoryMove, kInventoryCapacity * 12);
    if (area) {
      bytes.insert(bytes.end(), area->begin(), area->end());
    }
    return bytes;
  };
  const std::vector<std::byte> before = inventory();
  ASSERT_EQ(before.size(), 8 + kInventoryCapacity * 12);

  test::PlayerKeys keys;
  ASSERT_TRUE(keys.FocusGame(context_)) << "the hotkeys did not come on with the game in front";
  keys.Press({XK_Shift_L, XK_4});
  const uint32_t fullEnd = kInventoryMove + kInventoryCapacity * 12;
  ASSERT_TRUE(
      WaitUntil([&] { return test::ReadU32(pid, kInventory + 4).value_or(0) == fullEnd; }, 5000));
  const std::vector<std::byte> filled = inventory();
  ASSERT_EQ(context_.history.done().size(), size_t{1});
  ASSERT_NE(filled, before);

  // The player clicks the window's undo button, then its redo button.
  auto* undo = window_.findChild<QAbstractButton*>(QStringLiteral("撤销按钮"));
  auto* redo = window_.findChild<QAbstractButton*>(QStringLiteral("重做按钮"));
  ASSERT_TRUE(undo && redo);
  QTest::mouseClick(undo, Qt::LeftButton);
  EXPECT_TRUE(WaitUntil([&] { return inventory() == before; }, 2000))
      << context_.history.status().toStdString();
  QTest::mouseClick(redo, Qt::LeftButton);
  EXPECT_TRUE(WaitUntil([&] { return inventory() == filled; }, 2000))
      << context_.history.status().toStdString();
  QTest::mouseClick(undo, Qt::LeftButton);
  EXPECT_TRUE(WaitUntil([&] { return inventory() == before; }, 2000));

  // The game ends: the history goes with it.
  sim_.Kill();
  EXPECT_TRUE(WaitUntil([&] { return context_.history.undone().empty(); }, 5000));
}

}  // namespace
}  // namespace vellmora

int main(int argc, char* argv[]) {
  return vellmora::test::RunOffscreenTests(argc, argv);
}
