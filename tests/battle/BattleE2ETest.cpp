// SPDX-License-Identifier: GPL-3.0-or-later
// The battle page on the real Linux backend against vellmora-sim in battle: the page's
// switches are clicked as a hotkey clicks them, and every effect is read back from the
// stand-in's memory with an independent reader while the stand-in's battle goes on.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QThread>
#include <array>
#include <functional>
#include <memory>
#include <optional>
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

// The game's battle layout, written down again from the game's records.
constexpr uint32_t kBattleAddr = 0xC01CE8;
constexpr uint32_t kMembershipAddr = 0xC11124;
constexpr uint32_t kUnitStride = 0x410;
constexpr uint32_t kActionStride = 0x28;
constexpr std::array<int, 9> kFavourable{5, 7, 9, 11, 19, 20, 21, 22, 25};
constexpr std::array<int, 17> kHarmful{0, 1, 2, 3, 4, 6, 8, 10, 12, 13, 14, 15, 16, 17, 18, 23, 24};

using test::WaitUntil;

class BattleE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
      GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    }
    test::SimLaunch launch;
    launch.arguments = {"--battle", "--seed", "7"};
    ASSERT_TRUE(sim_.Start(launch)) << sim_.error();
    pid_ = sim_.pid();
    // The whole party takes part in this battle.
    for (uint32_t member = 0; member < 5; ++member) {
      ASSERT_TRUE(test::WriteU8(pid_, kMembershipAddr + member, 1));
    }
    context_ = std::make_unique<AppContext>(CreateSystemPlatform());
    window_ = std::make_unique<test::WholeWindow>(*context_);
    window_->show();
    auto* status = window_->findChild<QLabel*>(QStringLiteral("透明标签13"));
    ASSERT_TRUE(
        WaitUntil([&] { return status->text() == QStringLiteral("VellmoraV1.2版运行中"); }, 10000))
        << status->text().toStdString() << "\n"
        << VisibleWindows();
  }

  std::string VisibleWindows() const {
    std::string list;
    for (const WindowEntry& window : context_->discovery.ListVisibleWindows()) {
      list += std::to_string(window.window) + " " + window.className + " '" + window.title +
              "' pid " + std::to_string(window.processId) + "\n";
    }
    return list;
  }

  uint32_t Unit(int slot) const {
    const uint32_t battle = *test::ReadU32(pid_, kBattleAddr);
    return *test::ReadU32(pid_, battle + 0x10) + 0x24c + static_cast<uint32_t>(slot) * kUnitStride;
  }
  uint32_t Action(int slot) const {
    const uint32_t battle = *test::ReadU32(pid_, kBattleAddr);
    return *test::ReadU32(pid_, battle + 0xc) + 0x20 + static_cast<uint32_t>(slot) * kActionStride;
  }
  int32_t I32(uint32_t address) const {
    return static_cast<int32_t>(test::ReadU32(pid_, address).value_or(0xDEADBEEF));
  }
  int16_t I16(uint32_t address) const {
    return static_cast<int16_t>(test::ReadU16(pid_, address).value_or(0xBEEF));
  }
  uint8_t Flag(int slot, int status) const {
    return test::ReadU8(pid_, Unit(slot) + 0x29e + static_cast<uint32_t>(status)).value_or(0xEE);
  }
  int16_t Counter(int slot, int status) const {
    return I16(Unit(slot) + 0x2f0 + 2 * static_cast<uint32_t>(status));
  }
  float Float(uint32_t address) const {
    return test::ReadValue<float>(pid_, address).value_or(-999.0f);
  }

  template <typename T = QCheckBox>
  T* Control(const QString& name) {
    T* control = window_->findChild<T*>(name);
    EXPECT_TRUE(control) << name.toStdString();
    return control;
  }
  void Click(const QString& box) { Control(box)->click(); }
  void Type(const QString& edit, const QString& text) {
    auto* box = Control<QLineEdit>(edit);
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
  }
  void ChooseUnit(int index) {
    auto* chooser = Control<QComboBox>(QStringLiteral("组合框188"));
    chooser->setCurrentIndex(index);
    emit chooser->activated(index);
  }
  // Lets the page's timers run for a while.
  void RunFor(int ms) {
    WaitUntil([] { return false; }, ms);
  }

  test::SimProcess sim_;
  pid_t pid_ = -1;
  // Made once the stand-in runs, so the modifier's display connection is a fresh one.
  std::unique_ptr<AppContext> context_;
  std::unique_ptr<MainWindow> window_;
};

TEST_F(BattleE2ETest, UnitShownEditedAndSwitched) {
  ChooseUnit(5);  // "敌人1", the boss
  const uint32_t boss = Unit(5);
  ASSERT_TRUE(WaitUntil(
      [&] {
        return Control<QLineEdit>(QStringLiteral("编辑框160"))->text() ==
               QString::number(I32(boss + 4));
      },
      3000));
  EXPECT_EQ(I32(boss + 4), 5200);

  Type(QStringLiteral("编辑框160"), QStringLiteral("6000.7"));
  EXPECT_EQ(I32(boss + 4), 6000);
  Type(QStringLiteral("编辑框178"), QStringLiteral("70000"));  // "定" counter, 16 bits
  EXPECT_EQ(Flag(5, 13), 0);
  EXPECT_EQ(Counter(5, 13), 4464);  // a status that is off is not counted down

  Click(QStringLiteral("选择框66"));  // "封" on
  EXPECT_EQ(Flag(5, 14), 1);
  EXPECT_GE(Counter(5, 14), 4);  // 5 turns, one may have passed
  EXPECT_TRUE(Control(QStringLiteral("选择框66"))->isChecked());
  Click(QStringLiteral("选择框66"));
  EXPECT_EQ(Flag(5, 14), 0);
  EXPECT_EQ(Counter(5, 14), 0);

  ChooseUnit(0);
  ASSERT_TRUE(WaitUntil(
      [&] {
        return Control<QLineEdit>(QStringLiteral("编辑框160"))->text() ==
               QString::number(I32(Unit(0) + 4));
      },
      3000));
  const float shown = Float(Unit(0) + 0x4c);
  EXPECT_EQ(Control<QLineEdit>(QStringLiteral("编辑框193"))->text(), QString::number(shown));
  Type(QStringLiteral("编辑框191"), QStringLiteral("-5.7"));
  EXPECT_EQ(Float(Unit(0) + 0x44), -5.0f);

  // The boss's hidden 精 is revealed; every enemy's 神 is held at 1.
  ASSERT_EQ(test::ReadU8(pid_, boss - 8), 1);
  Click(QStringLiteral("选择框110"));
  Control<QLineEdit>(QStringLiteral("编辑框202"))->setText(QStringLiteral("1"));
  Click(QStringLiteral("选择框112"));
  EXPECT_TRUE(WaitUntil(
      [&] {
        bool held = test::ReadU8(pid_, boss - 8) == 0;
        for (int slot = 5; slot < 11; ++slot) {
          held = held && I32(Unit(slot) + 0x10) == 1;
        }
        return held;
      },
      3000));
}

TEST_F(BattleE2ETest, PartyJingStaysAtMaximumUnderTheEnemiesBlows) {
  const auto allAtMaximum = [&] {
    for (int slot = 0; slot < 5; ++slot) {
      if (I32(Unit(slot)) != I32(Unit(slot) + 4)) {
        return false;
      }
    }
    return true;
  };
  Click(QStringLiteral("选择框114"));  // the whole party
  test::PlayerKeys keys;
  ASSERT_TRUE(keys.FocusGame(*context_)) << "the hotkeys did not come on with the game in front";
  keys.Press({XK_Alt_L, XK_F2});
  ASSERT_TRUE(Control<QCheckBox>(QStringLiteral("选择框101"))->isChecked());
  ASSERT_TRUE(WaitUntil(allAtMaximum, 3000));
  // The stand-in's enemies strike; the lock puts 精 back within half a second.
  ASSERT_TRUE(WaitUntil([&] { return !allAtMaximum(); }, 20000)) << "the enemies never struck";
  EXPECT_TRUE(WaitUntil(allAtMaximum, 3000));

  keys.Press({XK_Alt_L, XK_F2});
  EXPECT_FALSE(Control<QCheckBox>(QStringLiteral("选择框101"))->isChecked());
  EXPECT_TRUE(WaitUntil([&] { return !allAtMaximum(); }, 20000))
      << "without the lock the blows stay";
}

TEST_F(BattleE2ETest, FavourableStatusesStayOnWhileTheBattleCountsThemDown) {
  Control<QLineEdit>(QStringLiteral("编辑框200"))->setText(QStringLiteral("2"));
  Click(QStringLiteral("选择框97"));
  test::PlayerKeys keys;
  ASSERT_TRUE(keys.FocusGame(*context_)) << "the hotkeys did not come on with the game in front";
  keys.Press({XK_Shift_L, XK_F11});
  ASSERT_TRUE(Control<QCheckBox>(QStringLiteral("选择框93"))->isChecked());
  const auto allOn = [&] {
    for (int slot = 0; slot < 5; ++slot) {
      for (int status : kFavourable) {
        if (Flag(slot, status) != 1 || Counter(slot, status) < 1 || Counter(slot, status) > 2) {
          return false;
        }
      }
    }
    return true;
  };
  ASSERT_TRUE(WaitUntil(allOn, 3000));
  // Counted down to 1 by the battle, run out, and granted again with 2 turns.
  bool countedDown = false;
  bool grantedAgain = false;
  ASSERT_TRUE(WaitUntil(
      [&] {
        const int16_t turns = Counter(3, 22);
        countedDown = countedDown || turns == 1;
        grantedAgain = countedDown && turns == 2;
        return grantedAgain;
      },
      10000));
  EXPECT_TRUE(WaitUntil(allOn, 3000));
}

TEST_F(BattleE2ETest, AutoDeathInflictsEverythingAndHoldsTheGauges) {
  std::vector<int> living;
  for (int slot = 5; slot < 11; ++slot) {
    if (I32(Unit(slot)) > 0) {
      living.push_back(slot);
    }
  }
  ASSERT_FALSE(living.empty());
  test::PlayerKeys keys;
  ASSERT_TRUE(keys.FocusGame(*context_)) << "the hotkeys did not come on with the game in front";
  keys.Press({XK_Shift_L, XK_2});
  ASSERT_TRUE(Control<QCheckBox>(QStringLiteral("选择框111"))->isChecked());
  EXPECT_FALSE(Control(QStringLiteral("选择框108"))->isEnabled());

  // Each living enemy carries every harmful status before the battle kills it.
  std::vector<bool> inflicted(11, false);
  const auto allGaugesHeld = [&] {
    bool held = true;
    for (int slot = 5; slot < 11; ++slot) {
      held = held && I32(Action(slot)) == 11499;
    }
    return held;
  };
  EXPECT_TRUE(WaitUntil(
      [&] {
        bool everyOne = true;
        for (int slot : living) {
          bool all = true;
          for (int status : kHarmful) {
            all = all && Flag(slot, status) == 1;
          }
          inflicted[slot] = inflicted[slot] || all;
          everyOne = everyOne && inflicted[slot];
        }
        return everyOne && allGaugesHeld();
      },
      5000));
  EXPECT_TRUE(WaitUntil(
      [&] {
        bool dead = true;
        for (int slot : living) {
          dead = dead && I32(Unit(slot)) == 0;
        }
        return dead;
      },
      5000));
  RunFor(1500);
  EXPECT_TRUE(allGaugesHeld());
}

TEST_F(BattleE2ETest, PartyOnlyLockKeepsValuesAtLeastAtTheLockValue) {
  std::array<float, 5> before{};
  for (int slot = 0; slot < 5; ++slot) {
    before[slot] = Float(Unit(slot) + 0x4c);
  }
  ASSERT_TRUE(test::WriteValue(pid_, Unit(1) + 0x4c, 150.5f));
  Click(QStringLiteral("选择框92"));
  Click(QStringLiteral("选择框86"));  // "加暴击"
  EXPECT_TRUE(WaitUntil(
      [&] {
        for (int slot : {0, 2, 3, 4}) {
          if (Float(Unit(slot) + 0x4c) != 100.0f) {
            return false;
          }
        }
        return true;
      },
      3000));
  EXPECT_EQ(Float(Unit(1) + 0x4c), 150.5f);
  EXPECT_EQ(Float(Unit(5) + 0x4c), 0.0f);  // enemies are never touched
  EXPECT_LT(before[0], 100.0f);
}

}  // namespace
}  // namespace vellmora

int main(int argc, char* argv[]) {
  return vellmora::test::RunOffscreenTests(argc, argv);
}
