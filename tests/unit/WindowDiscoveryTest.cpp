// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "core/WindowDiscovery.h"
#include "platform/fake/FakeDesktop.h"

namespace vellmora {
namespace {

class WindowDiscoveryTest : public ::testing::Test {
 protected:
  FakeDesktop desktop_;
  WindowDiscovery discovery_{desktop_};
};

TEST_F(WindowDiscoveryTest, NoCriteriaGivesZeroWithoutTakingAnyList) {
  desktop_.AddWindow(1, "a", "b");
  EXPECT_EQ(discovery_.FindWindowBy("", "", ""), WindowDiscovery::kNoCriteria);
  EXPECT_EQ(desktop_.snapshotCount(), 0);
}

TEST_F(WindowDiscoveryTest, ProcessesAreListedOnlyForAProcessCriterion) {
  desktop_.AddProcess(10, "qrx7a.exe");
  const WindowHandle game = desktop_.AddWindow(10, "Game", "one");
  EXPECT_EQ(discovery_.FindWindowBy("", "Game", "one"), static_cast<int32_t>(game));
  EXPECT_EQ(desktop_.processListCount(), 0);
  EXPECT_EQ(discovery_.FindWindowBy("QRX7A.EXE", "Game", ""), static_cast<int32_t>(game));
  EXPECT_EQ(desktop_.processListCount(), 1);
}

TEST_F(WindowDiscoveryTest, FirstVisibleMatchInZOrderWins) {
  const WindowHandle lower = desktop_.AddWindow(10, "Game", "one");
  const WindowHandle hidden = desktop_.AddWindow(11, "Game", "two", /*visible=*/false);
  EXPECT_EQ(discovery_.FindWindowBy("", "Game", ""), static_cast<int32_t>(lower));
  const WindowHandle upper = desktop_.AddWindow(12, "Game", "three");
  EXPECT_EQ(discovery_.FindWindowBy("", "Game", ""), static_cast<int32_t>(upper));
  desktop_.RaiseWindow(lower);
  EXPECT_EQ(discovery_.FindWindowBy("", "Game", ""), static_cast<int32_t>(lower));
  desktop_.SetVisible(hidden, true);
  desktop_.RaiseWindow(hidden);
  EXPECT_EQ(discovery_.FindWindowBy("", "Game", "two"), static_cast<int32_t>(hidden));
  EXPECT_EQ(discovery_.FindWindowBy("", "Nothing", ""), WindowDiscovery::kNotFound);
}

TEST_F(WindowDiscoveryTest, ClassMatchesExactlyAndCaseSensitively) {
  desktop_.AddWindow(10, "qrx7a--norvanta.sh", "QRX7A--NORVANTA.sh");
  EXPECT_EQ(discovery_.FindWindowBy("", "QRX7A--NORVANTA.sh", ""), WindowDiscovery::kNotFound);
  EXPECT_EQ(discovery_.FindWindowBy("", "QRX7A--NORVANTA", ""), WindowDiscovery::kNotFound);
}

TEST_F(WindowDiscoveryTest, WineClassNeverExcludesAWindowTitleAndProcessStillDecide) {
  // Under Wine every window of a program has the program's file name as its class.
  desktop_.AddProcess(20, "notepad.exe");
  desktop_.AddProcess(21, "qrx7a.exe");
  desktop_.AddWindow(20, "notepad.exe", "Untitled - Notepad");
  EXPECT_EQ(discovery_.FindWindowBy("", "QRX7A--NORVANTA.sh", "QRX7A--NORVANTA.sh"),
            WindowDiscovery::kNotFound);
  const WindowHandle game = desktop_.AddWindow(21, "qrx7a.exe", "QRX7A--NORVANTA.sh");
  desktop_.AddWindow(20, "notepad.exe", "Untitled - Notepad");  // on top of the game
  EXPECT_EQ(discovery_.FindWindowBy("", "QRX7A--NORVANTA.sh", "QRX7A--NORVANTA.sh"),
            static_cast<int32_t>(game));
  EXPECT_EQ(discovery_.FindWindowBy("notepad.exe", "QRX7A--NORVANTA.sh", "QRX7A--NORVANTA.sh"),
            WindowDiscovery::kNotFound);
}

TEST(WineWindowClassTest, OnlyTheClassesWineAndProtonGive) {
  const struct {
    const char* className;
    bool wine;
  } cases[] = {
      {"qrx7a.exe", true},      {"QRX7A.EXE", true},           {"Game.Exe", true},
      {"steam_proton", true},   {"steam_app_1234567", true},   {"steam_app_", false},
      {"steam_app_12a", false}, {"Steam_Proton", false},       {".exe", false},
      {"qrx7a.exe.sh", false},  {"QRX7A--NORVANTA.sh", false}, {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WindowDiscovery::IsWineWindowClass(c.className), c.wine) << c.className;
  }
}

struct TitleCase {
  const char* criterion;
  bool matchesExactTitle;  // window titled "Word"
  bool matchesLongTitle;   // window titled "Word more"
  bool matchesTailTitle;   // window titled "The Word"
};

class TitleCriterionTest : public WindowDiscoveryTest,
                           public ::testing::WithParamInterface<TitleCase> {};

TEST_P(TitleCriterionTest, QuotesAnchorTheTitle) {
  const TitleCase& c = GetParam();
  const auto matches = [&](const char* title) {
    FakeDesktop desktop;
    desktop.AddWindow(1, "C", title);
    return WindowDiscovery(desktop).FindWindowBy("", "", c.criterion) > 0;
  };
  EXPECT_EQ(matches("Word"), c.matchesExactTitle) << c.criterion;
  EXPECT_EQ(matches("Word more"), c.matchesLongTitle) << c.criterion;
  EXPECT_EQ(matches("The Word"), c.matchesTailTitle) << c.criterion;
}

INSTANTIATE_TEST_SUITE_P(Anchors, TitleCriterionTest,
                         ::testing::Values(TitleCase{"Word", true, true, true},
                                           TitleCase{"'Word'", true, false, false},
                                           TitleCase{"'Word", true, true, false},
                                           TitleCase{"Word'", true, false, true},
                                           TitleCase{"word", false, false, false}));

TEST_F(WindowDiscoveryTest, ProcessNameIgnoresCaseButMustOwnTheWindow) {
  desktop_.AddProcess(20, "qrx7a.exe");
  desktop_.AddProcess(21, "other.exe");
  desktop_.AddWindow(21, "Game", "title");
  EXPECT_EQ(discovery_.FindWindowBy("QRX7A.EXE", "", ""), WindowDiscovery::kNotFound);
  const WindowHandle owned = desktop_.AddWindow(20, "Game", "title");
  desktop_.AddWindow(21, "Game", "title");  // on top, but owned by the other process
  EXPECT_EQ(discovery_.FindWindowBy("QRX7A.EXE", "Game", "title"), static_cast<int32_t>(owned));
}

TEST_F(WindowDiscoveryTest, ListsDropTheIdleProcessAndHiddenWindows) {
  desktop_.AddProcess(0, "idle");
  desktop_.AddProcess(5, "init");
  desktop_.AddWindow(5, "A", "shown");
  desktop_.AddWindow(5, "B", "hidden", /*visible=*/false);
  const auto processes = discovery_.ListProcesses();
  ASSERT_EQ(processes.size(), 1u);
  EXPECT_EQ(processes[0].processId, 5u);
  const auto windows = discovery_.ListVisibleWindows();
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0].title, "shown");
}

TEST_F(WindowDiscoveryTest, ProcessIdOfWindow) {
  const WindowHandle window = desktop_.AddWindow(33, "A", "t");
  EXPECT_EQ(discovery_.ProcessIdOfWindow(window), 33);
  EXPECT_EQ(discovery_.ProcessIdOfWindow(0), -1);
  EXPECT_EQ(discovery_.ProcessIdOfWindow(window + 100), -1);
  const WindowHandle ownerless = desktop_.AddWindow(0, "A", "t");
  EXPECT_EQ(discovery_.ProcessIdOfWindow(ownerless), -1);
}

}  // namespace
}  // namespace vellmora
