// SPDX-License-Identifier: GPL-3.0-or-later
// The miscellaneous pages on the real Linux backend against vellmora-sim: hotkeys pressed
// through XTest while the stand-in is in front, and the page's refresh and switches, every
// effect read back from the stand-in's memory with an independent reader.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QStringDecoder>
#include <QTest>

#include "app/AppContext.h"
#include "app/NumberEdit.h"
#include "app/PageLayout.h"
#include "platform/SystemPlatform.h"
#include "program/MainWindow.h"
#include "tests/e2e/E2ESupport.h"
#include "tests/hotkeys/PlayerKeys.h"
#include "tests/support/ProcMem.h"
#include "tests/support/SimProcess.h"

namespace vellmora {
namespace {

// The game's layout, written down again from its records.
constexpr uint32_t kRoleConst = 0x57CF90;
constexpr uint32_t kWalkSpeed = kRoleConst + 19 * 0x24;
constexpr uint32_t kRunSpeed = kRoleConst + 20 * 0x24;
constexpr uint32_t kTrackingRange = kRoleConst + 13 * 0x24;
constexpr uint32_t kBattle = 0xC01CE8;
constexpr uint32_t kInterfacePtr = 0xF7D718;
constexpr uint32_t kDialogue = 0xF7B074;
constexpr uint32_t kParty = 0xC0F160;
constexpr uint32_t kLeaderIndex = 0xC1C2FC;

using test::WaitUntil;

class MiscE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
      GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    }
  }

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
    T* control = window_.findChild<T*>(QString::fromUtf8(name));
    EXPECT_TRUE(control) << name;
    return control;
  }
  float Float(uint32_t address) const {
    return test::ReadValue<float>(sim_.pid(), address).value_or(-999.0f);
  }
  int32_t Int(uint32_t address) const {
    return static_cast<int32_t>(test::ReadU32(sim_.pid(), address).value_or(0xDEADBEEF));
  }

  AppContext context_{CreateSystemPlatform()};
  MainWindow window_{context_};
  test::SimProcess sim_;
};

// Shift+- is "走＋": the protagonist's walking speed goes up by the step of 30. The other speed
// and encounter hotkeys work the same way. Their buttons sit on a page the player has not
// opened: the first press makes it.
TEST_F(MiscE2ETest, SpeedAndEncounterHotkeysWithTheGameInFront) {
  Attach();
  ASSERT_FALSE(window_.isPageBuilt(kOtherPage));
  ASSERT_EQ(Float(kWalkSpeed), 100.0f);
  test::PlayerKeys keys;
  ASSERT_TRUE(keys.FocusGame(context_)) << "the hotkeys did not come on with the game in front";

  keys.Press({XK_Shift_L, XK_minus});
  ASSERT_TRUE(WaitUntil([&] { return Float(kWalkSpeed) == 130.0f; }, 2000)) << Float(kWalkSpeed);
  keys.Press({XK_Shift_L, XK_minus});
  EXPECT_TRUE(WaitUntil([&] { return Float(kWalkSpeed) == 160.0f; }, 2000)) << Float(kWalkSpeed);
  keys.Press({XK_Control_L, XK_minus});  // 走原
  EXPECT_TRUE(WaitUntil([&] { return Float(kWalkSpeed) == 100.0f; }, 2000)) << Float(kWalkSpeed);
  keys.Press({XK_Alt_L, XK_equal});  // 跑－
  EXPECT_TRUE(WaitUntil([&] { return Float(kRunSpeed) == 170.0f; }, 2000)) << Float(kRunSpeed);

  const uint32_t encounter =
      static_cast<uint32_t>(Int(static_cast<uint32_t>(Int(kBattle)) + 0x10)) + 0x5D68;
  keys.Press({XK_Alt_L, XK_8});  // 不遇敌模式
  EXPECT_TRUE(WaitUntil([&] { return Int(encounter) == 0x5CA300; }, 2000)) << Int(encounter);
  EXPECT_EQ(Float(kTrackingRange), 0.5f);
  EXPECT_EQ(Find<QPushButton>("超级按钮57")->text(), QStringLiteral("不遇敌"));
}

// The page shows the stand-in's values once a second; its switches and the dialogue editor
// write into the stand-in; in battle the wheel lock fills all five charges.
TEST_F(MiscE2ETest, PageShowsAndSwitchesTheStandInsValues) {
  Attach({"--battle"});
  window_.show();
  window_.pages().setCurrentIndex(kMiscPage);  // the player opens the page
  ASSERT_TRUE(WaitUntil([&] { return Find<QSlider>("多功能条1")->value() == 100; }, 3000));
  EXPECT_EQ(Find<QSlider>("多功能条3")->value(), 25);
  EXPECT_TRUE(Find<QCheckBox>("选择框134")->isChecked());  // 退魔 in the save

  Find<QSlider>("多功能条1")->setValue(50);
  const uint32_t music = static_cast<uint32_t>(Int(static_cast<uint32_t>(Int(0x21152C14)) + 0xc));
  EXPECT_EQ(Int(music + 0x6c), 600);

  Find<QCheckBox>("选择框136")->click();  // 精进
  EXPECT_EQ(test::ReadU8(sim_.pid(), kParty + 0x52), 1);
  EXPECT_EQ(Float(kLeaderIndex + 8), 0.0f);

  Find<QPushButton>("超级按钮82")->click();
  const uint32_t text = static_cast<uint32_t>(Int(kDialogue));
  QStringDecoder gbk("GBK");
  const QString shown = gbk.decode(
      QByteArray::fromStdString(test::ReadCString(sim_.pid(), text, 512).value_or(std::string())));
  ASSERT_FALSE(shown.isEmpty());
  EXPECT_EQ(Find<QPlainTextEdit>("编辑框243")->toPlainText(), shown);
  Find<QPlainTextEdit>("编辑框243")->setPlainText(QStringLiteral("芷萝：好。"));
  Find<QPushButton>("超级按钮83")->click();
  EXPECT_EQ(gbk.decode(QByteArray::fromStdString(
                test::ReadCString(sim_.pid(), text, 512).value_or(std::string()))),
            QStringLiteral("芷萝：好。"));

  Find<QCheckBox>("五灵轮选择框11")->click();  // 锁定五灵
  const uint32_t wheel =
      static_cast<uint32_t>(Int(static_cast<uint32_t>(Int(kInterfacePtr)) + 0x4a8));
  EXPECT_TRUE(WaitUntil(
      [&] {
        for (uint32_t e = 0; e < 5; ++e) {
          if (Int(wheel + 0x6c + 4 * e) != 9) {
            return false;
          }
        }
        return true;
      },
      3000));
  EXPECT_TRUE(WaitUntil([&] { return Find<NumberEdit>("五灵轮编辑框1")->text() == "9"; }, 3000));
}

}  // namespace
}  // namespace vellmora

int main(int argc, char* argv[]) {
  return vellmora::test::RunOffscreenTests(argc, argv);
}
