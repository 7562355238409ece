// SPDX-License-Identifier: GPL-3.0-or-later
// The inventory hotkeys on the real Linux backend against vellmora-sim: the effect of each
// key press is read back from the stand-in's memory by an independent reader.

#include <gtest/gtest.h>

#include <QLabel>
#include <QTreeWidget>
#include <map>
#include <set>
#include <string>
#include <vector>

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

constexpr uint32_t kInventory = 0xC10CC4;
constexpr uint32_t kCompendium = 0xC10CB4;
constexpr uint32_t kInventoryMove = 0x993000;
constexpr uint32_t kCompendiumMove = 0x994500;
constexpr uint32_t kItemParams = 0x9D8ED0;
constexpr uint32_t kInventoryCapacity = 448;
constexpr int kListedItems = 501;
constexpr int kMonsters = 126;
constexpr uint32_t kBattle = 0xC01CE8;

using test::WaitUntil;

int32_t ReadI32(pid_t pid, uint32_t address) {
  const auto value = test::ReadU32(pid, address);
  return value ? static_cast<int32_t>(*value) : INT32_MIN;
}
uint32_t ReadAddr(pid_t pid, uint32_t address) {
  return test::ReadU32(pid, address).value_or(0);
}

class InventoryE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
      GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    }
  }

  void Attach() {
    ASSERT_TRUE(sim_.Start({})) << sim_.error();
    auto* status = window_.findChild<QLabel*>(QStringLiteral("透明标签13"));
    ASSERT_TRUE(
        WaitUntil([&] { return status->text() == QStringLiteral("VellmoraV1.2版运行中"); }, 5000));
    ASSERT_EQ(context_.session.TargetPid, sim_.pid());
  }

  // The item catalogue's ids in row order (without the closing "无" row).
  std::map<int32_t, uint32_t> CatalogueRowOfId() const {
    std::map<int32_t, uint32_t> rows;
    for (int row = 0; row < kListedItems; ++row) {
      rows.emplace(context_.catalogues.Id(Catalogue::Items, row), row);
    }
    return rows;
  }

  AppContext context_{CreateSystemPlatform()};
  test::WholeWindow window_{context_};
  test::SimProcess sim_;
};

TEST_F(InventoryE2ETest, ShiftFourGivesEveryItemNinetyNineWithinTheRelocationArea) {
  Attach();
  const pid_t pid = sim_.pid();
  const std::map<int32_t, uint32_t> rowOfId = CatalogueRowOfId();
  ASSERT_EQ(rowOfId.size(), size_t{kListedItems});

  // What the save holds before.
  std::set<int32_t> heldBefore;
  {
    const uint32_t begin = ReadAddr(pid, kInventory);
    const uint32_t end = ReadAddr(pid, kInventory + 4);
    ASSERT_NE(begin, kInventoryMove);
    ASSERT_GT(end, begin);
    for (uint32_t at = begin; at < end; at += 12) {
      heldBefore.insert(ReadI32(pid, at));
    }
  }
  const uint32_t compendiumBefore = ReadAddr(pid, kCompendium);

  test::PlayerKeys keys;
  ASSERT_TRUE(keys.FocusGame(context_)) << "the hotkeys did not come on with the game in front";
  keys.Press({XK_Shift_L, XK_4});
  const uint32_t fullEnd = kInventoryMove + kInventoryCapacity * 12;
  ASSERT_TRUE(WaitUntil([&] { return ReadAddr(pid, kInventory + 4) == fullEnd; }, 5000));
  EXPECT_EQ(ReadAddr(pid, kInventory), kInventoryMove);

  // Every entry: a catalogue item, once, with count 99 and its own parameter record.
  std::set<int32_t> held;
  for (uint32_t entry = 0; entry < kInventoryCapacity; ++entry) {
    const uint32_t at = kInventoryMove + 12 * entry;
    const int32_t id = ReadI32(pid, at);
    ASSERT_TRUE(rowOfId.count(id)) << "entry " << entry << " holds id " << id;
    EXPECT_TRUE(held.insert(id).second) << "id " << id << " twice";
    EXPECT_EQ(ReadI32(pid, at + 4), 99) << "entry " << entry;
    EXPECT_EQ(ReadAddr(pid, at + 8), kItemParams + rowOfId.at(id) * 0x320) << "entry " << entry;
  }
  // The items the save held are all still there (with 99 now); the rest of the area went
  // to the catalogue in row order.
  for (int32_t id : heldBefore) {
    EXPECT_TRUE(held.count(id)) << "held item " << id << " lost";
  }
  int firstMissingRow = kListedItems;
  for (const auto& [id, row] : rowOfId) {
    if (!held.count(id)) {
      firstMissingRow = std::min(firstMissingRow, static_cast<int>(row));
    }
  }
  for (int row = 0; row < firstMissingRow; ++row) {
    EXPECT_TRUE(held.count(context_.catalogues.Id(Catalogue::Items, row)));
  }
  EXPECT_EQ(static_cast<int>(held.size()), static_cast<int>(kInventoryCapacity));
  // Nothing spilled into the compendium's area, and the compendium was left alone.
  EXPECT_EQ(ReadI32(pid, kCompendiumMove), 0);
  EXPECT_EQ(ReadAddr(pid, kCompendium), compendiumBefore);
  EXPECT_FALSE(window_.findChild<QLabel*>(QStringLiteral("容量提示"))->isHidden());
}

TEST_F(InventoryE2ETest, CompendiumDeleteAndExperienceHotkeys) {
  Attach();
  const pid_t pid = sim_.pid();
  const uint32_t levelData = ReadAddr(pid, ReadAddr(pid, kBattle) + 0x10);
  const uint32_t expTable = levelData + 0x5b88;
  const int32_t level50 = ReadI32(pid, expTable + 4 * 50);
  const int32_t level99 = ReadI32(pid, expTable + 4 * 99);
  ASSERT_GT(level50, 1);

  test::PlayerKeys keys;
  ASSERT_TRUE(keys.FocusGame(context_));

  keys.Press({XK_Alt_L, XK_4});  // 降妖谱全开
  ASSERT_TRUE(WaitUntil(
      [&] { return ReadAddr(pid, kCompendium + 4) == kCompendiumMove + 4 * kMonsters; }, 5000));
  EXPECT_EQ(ReadAddr(pid, kCompendium), kCompendiumMove);
  std::set<int32_t> monsters;
  for (int entry = 0; entry < kMonsters; ++entry) {
    monsters.insert(ReadI32(pid, kCompendiumMove + 4 * entry));
  }
  EXPECT_EQ(static_cast<int>(monsters.size()), kMonsters);

  keys.Press({XK_Control_L, XK_4});  // 降妖谱全关
  ASSERT_TRUE(WaitUntil([&] { return ReadAddr(pid, kCompendium + 4) == kCompendiumMove; }, 3000));

  keys.Press({XK_Alt_L, XK_5});  // 全删
  ASSERT_TRUE(
      WaitUntil([&] { return ReadAddr(pid, kInventory + 4) == ReadAddr(pid, kInventory); }, 3000));

  keys.Press({XK_Control_L, XK_3});  // 经验\2
  ASSERT_TRUE(WaitUntil([&] { return ReadI32(pid, expTable + 4 * 50) == level50 / 2; }, 3000));
  EXPECT_EQ(ReadI32(pid, expTable + 4 * 99), level99);
}

}  // namespace
}  // namespace vellmora

int main(int argc, char* argv[]) {
  return vellmora::test::RunOffscreenTests(argc, argv);
}
