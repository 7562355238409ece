// SPDX-License-Identifier: GPL-3.0-or-later
// The modifier against vellmora-sim.exe, the stand-in as a Windows program run by Wine as
// players run the game: one test per feature area, the modifier started first, its effects
// read back through /proc/PID/mem by the test's own reader at the game's addresses, keys
// pressed through XTest into the Wine window. All games run in the run's one prefix (the
// wine.prefix fixture). Skipped, with the reason, where Wine cannot run.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTreeWidget>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppContext.h"
#include "app/NumberEdit.h"
#include "app/PageLayout.h"
#include "misc/RegistryGroup.h"
#include "platform/SystemPlatform.h"
#include "program/MainWindow.h"
#include "tests/e2e/E2ESupport.h"
#include "tests/hotkeys/PlayerKeys.h"
#include "tests/support/ProcMem.h"
#include "tests/support/ResourceUse.h"
#include "tests/support/SimProcess.h"
#include "tests/wine/WineRuntime.h"

namespace vellmora {
namespace {

// The game's layout, written down again from the game's records.
constexpr uint32_t kMainMenuIconFlag = 0x458993;
constexpr uint32_t kVersionText = 0x604268;
constexpr uint32_t kParty = 0xC0F160;
constexpr uint32_t kJingMax = 0x4;
constexpr uint32_t kJing = 0x154;
constexpr uint32_t kMembership = 0xC11124;
constexpr uint32_t kBattle = 0xC01CE8;
constexpr uint32_t kGameMode = 0xF7D71C;
constexpr uint32_t kFieldMode = 1;
constexpr uint32_t kBattleMode = 5;
constexpr uint32_t kUnitStride = 0x410;
constexpr uint32_t kInventory = 0xC10CC4;
constexpr uint32_t kCompendium = 0xC10CB4;
constexpr uint32_t kInventoryMove = 0x993000;
constexpr uint32_t kCompendiumMove = 0x994500;
constexpr uint32_t kInventoryCapacity = 448;
constexpr uint32_t kItemTable = 0x9D8ED0;
constexpr uint32_t kItemStride = 0x320;
constexpr uint32_t kItemPrice = 0x260;
constexpr uint32_t kOutdoor = 0xC39CF8;
constexpr uint32_t kIndoor = 0xD59694;
constexpr uint32_t kObjectStride = 0x6f8;
constexpr uint32_t kActorTable = 0xC11134;
constexpr uint32_t kActorStride = 0x2288;
constexpr uint32_t kLeaderIndex = 0xC1C2FC;
constexpr uint32_t kMonsters = 0xCB0504;
constexpr uint32_t kMonsterCount = 51;
constexpr uint32_t kMusicVolumePtr = 0x21152C14;
constexpr uint32_t kTitle = 0x228FFD0;
constexpr uint32_t kTitleCount = 66;
// Where the game image's file-backed section of the titles ends and an anonymous one begins.
constexpr uint32_t kSectionBoundary = 0x2290000;
constexpr uint8_t kBigChest = 26;

const QString kAttached = QStringLiteral("VellmoraV1.2版运行中");
const QString kWaiting = QStringLiteral("等待游戏运行");
// A game under Wine is attached within the modifier's next look after its window appears.
constexpr int kAttachMs = 10000;

using test::WaitUntil;

// One line of /proc/PID/maps with what backs it.
struct MapsLine {
  uint64_t begin = 0;
  uint64_t end = 0;
  std::string permissions;  // "rw-p", "r-xp"...
  uint64_t inode = 0;
  std::string path;
};

std::vector<MapsLine> ReadMaps(pid_t pid) {
  std::vector<MapsLine> lines;
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::string text;
  while (std::getline(maps, text)) {
    std::istringstream fields(text);
    std::string range, offset, device;
    MapsLine line;
    fields >> range >> line.permissions >> offset >> device >> line.inode;
    std::getline(fields >> std::ws, line.path);
    const std::size_t dash = range.find('-');
    line.begin = std::stoull(range.substr(0, dash), nullptr, 16);
    line.end = std::stoull(range.substr(dash + 1), nullptr, 16);
    lines.push_back(line);
  }
  return lines;
}

std::string Executable(pid_t pid) {
  std::error_code error;
  return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
}

class WineE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    const test::WineRuntime& wine = test::WineRuntime::Here();
    if (!wine.missing.empty()) {
      GTEST_SKIP() << wine.missing;
    }
    if (!wine.note.empty()) {
      std::printf("%s\n", wine.note.c_str());
      RecordProperty("wine_note", wine.note);
    }
    wine.KeepServer();
  }

  // The modifier, started before the game as a player starts it.
  void StartModifier() {
    context_ = std::make_unique<AppContext>(CreateSystemPlatform());
    window_ = std::make_unique<MainWindow>(*context_);
    window_->show();
    ASSERT_TRUE(WaitUntil([&] { return Status() == kWaiting; }, 3000)) << Status().toStdString();
  }
  // The game under Wine; with the modifier running, waits until it has attached.
  void StartGame(std::vector<std::string> options = {}) {
    StartLaunched(test::WineRuntime::Here().Launch(std::move(options)));
  }
  void StartLaunched(const test::SimLaunch& launch) {
    ASSERT_TRUE(game_.Start(launch)) << game_.error();
    pid_ = game_.pid();
    if (window_) {
      ASSERT_TRUE(WaitUntil([&] { return Status() == kAttached; }, kAttachMs))
          << Status().toStdString();
      ASSERT_EQ(context_->session.TargetPid, pid_);
    }
  }

  QString Status() const {
    return window_->findChild<QLabel*>(QStringLiteral("透明标签13"))->text();
  }
  template <typename T = QAbstractButton>
  T* Find(const char* name) const {
    T* control = window_->findChild<T*>(QString::fromUtf8(name));
    EXPECT_TRUE(control) << name;
    return control;
  }
  // The game's value at `address`. A read that fails fails the test (whatever the value
  // stands in for it), so no check can pass on memory that was not there or a game that died.
  template <typename T>
  T Read(uint32_t address) const {
    const std::optional<T> value = test::ReadValue<T>(pid_, address);
    if (!value) {
      ADD_FAILURE() << "cannot read the game's memory at 0x" << std::hex << address
                    << (::kill(pid_, 0) == 0 ? "" : " (the game has ended)");
      return T{};
    }
    return *value;
  }
  uint32_t U32(uint32_t address) const { return Read<uint32_t>(address); }
  int32_t I32(uint32_t address) const { return Read<int32_t>(address); }
  uint16_t U16(uint32_t address) const { return Read<uint16_t>(address); }
  uint8_t U8(uint32_t address) const { return Read<uint8_t>(address); }
  // Types `text` over a box's text and presses Return, as a player enters a value.
  static void TypeInto(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QInputMethodEvent typed;
    typed.setCommitString(text);
    QApplication::sendEvent(box, &typed);
    QTest::keyClick(box, Qt::Key_Return);
  }
  // The game still runs after what the modifier did to it.
  void ExpectGameAlive() { EXPECT_TRUE(game_.running()) << "the game ended: " << game_.output(); }

  std::unique_ptr<AppContext> context_;
  std::unique_ptr<MainWindow> window_;
  test::SimProcess game_;
  pid_t pid_ = -1;
};

// The stand-in under Wine has the game's memory in the shape Wine gives the game's image:
// sections of the program's file next to anonymous ones, the monster array running from one
// into the next, the music volume reserved on its own at 0x21150000, the heap elsewhere.
TEST_F(WineE2ETest, StandInHasTheGamesMemoryShapedAsWineMapsItsImage) {
  ASSERT_NO_FATAL_FAILURE(StartGame({"--headless"}));
  EXPECT_NE(Executable(pid_).find("/wine"), std::string::npos) << Executable(pid_);
  const std::optional<std::string> version = test::ReadCString(pid_, kVersionText, 32);
  EXPECT_EQ(version, std::optional<std::string>("QRX7A v1.2"));

  const std::vector<MapsLine> maps = ReadMaps(pid_);
  const auto holding = [&](uint64_t address) {
    return std::find_if(maps.begin(), maps.end(), [&](const MapsLine& line) {
      return line.begin <= address && address < line.end;
    });
  };
  const uint64_t monstersEnd = kMonsters + uint64_t{kMonsterCount} * kActorStride;
  const auto first = holding(kMonsters);
  ASSERT_NE(first, maps.end());
  EXPECT_NE(first->inode, 0u) << "the monster array starts in a file-backed section";
  EXPECT_TRUE(first->path.ends_with("vellmora-sim.exe")) << first->path;
  ASSERT_LT(first->end, monstersEnd) << "the monster array must not end in its first mapping";
  const auto next = holding(first->end);
  ASSERT_NE(next, maps.end());
  EXPECT_EQ(next->inode, 0u) << "the monster array goes on in anonymous memory";
  EXPECT_GE(next->end, monstersEnd);
  // Every monster reads through, the ones past the boundary too.
  EXPECT_TRUE(test::ReadProcMem(pid_, kMonsters, monstersEnd - kMonsters).has_value());

  const auto music = holding(kMusicVolumePtr);
  ASSERT_NE(music, maps.end());
  EXPECT_EQ(music->begin, 0x21150000u);
  // The objects reached by pointer lie in memory Windows gave the program, not in the image.
  const std::pair<const char*, uint32_t> objects[] = {{"battle", U32(kBattle)},
                                                      {"music", U32(U32(kMusicVolumePtr) + 0xc)}};
  for (const auto& [name, object] : objects) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(object < 0x400000 || object >= 0x22A0000) << std::hex << object;
    const auto mapping = holding(object);
    ASSERT_NE(mapping, maps.end()) << "nothing is mapped at 0x" << std::hex << object;
    EXPECT_FALSE(mapping->path.ends_with("vellmora-sim.exe")) << mapping->path;
    EXPECT_EQ(mapping->permissions.substr(0, 2), "rw");
  }

  // The game's code is mapped from the program's file and read-only, as Wine maps a real
  // program's code section: the main menu's icon flag lies in it.
  const auto code = holding(kMainMenuIconFlag);
  ASSERT_NE(code, maps.end());
  EXPECT_EQ(code->permissions.substr(0, 3), "r-x") << code->permissions;
  EXPECT_TRUE(code->path.ends_with("vellmora-sim.exe")) << code->path;
  EXPECT_EQ(U8(kMainMenuIconFlag), 1);
}

struct OptionCase {
  const char* name;
  std::vector<std::string> options;
  int exitCode;
  const char* message;
};

void PrintTo(const OptionCase& c, std::ostream* out) {
  *out << c.name;
}

class WineStandInOptions : public WineE2ETest, public testing::WithParamInterface<OptionCase> {};

// The Windows stand-in reads its command line as the Linux one does (the game core parses it
// for both): --version answers, and options it cannot take end it with status 1 and the
// reason on its standard error, which Wine passes on.
TEST_P(WineStandInOptions, EndTheProgramWithTheReason) {
  test::SimLaunch launch = test::WineRuntime::Here().Launch(GetParam().options);
  ASSERT_FALSE(game_.Start(launch)) << "the stand-in started with bad options";
  EXPECT_EQ(game_.exit_code(), std::optional<int>(GetParam().exitCode)) << game_.error();
  EXPECT_NE(game_.output().find(GetParam().message), std::string::npos) << game_.output();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WineStandInOptions,
    testing::Values(
        OptionCase{"Version", {"--version"}, 0, "vellmora-sim.exe "},
        OptionCase{"SeedNotANumber", {"--seed", "x7"}, 1, "--seed needs a whole number"},
        OptionCase{"NegativeSeed", {"--seed", "-5"}, 1, "--seed needs a whole number, not -5"},
        OptionCase{"MissingValue", {"--seed"}, 1, "Missing value after '--seed'."},
        OptionCase{"UnknownOption", {"--fast"}, 1, "Unknown option 'fast'."},
        OptionCase{"StrayArgument", {"stray"}, 1, "unexpected argument 'stray'"}),
    [](const testing::TestParamInfo<OptionCase>& info) { return info.param.name; });

// The window draws its Chinese texts with a font that has their glyphs: Wine's default GUI font
// has none and would draw every one as an empty box.
TEST_F(WineE2ETest, WindowDrawsItsChineseTextsWithAFontThatHasTheirGlyphs) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  const std::regex report(
      "vellmora-sim font: (.+), ([0-9]+) of ([0-9]+) characters without a glyph");
  std::smatch found;
  const std::string output = game_.output();
  ASSERT_TRUE(std::regex_search(output, found, report)) << output;
  EXPECT_EQ(found[2].str(), "0") << "font " << found[1].str();
  EXPECT_GT(std::stoi(found[3].str()), 50);
}

// Attach with the modifier started first, the party's 精 locked by Alt+F1 with the Wine window
// in front, and a detach when the game quits.
TEST_F(WineE2ETest, PartyLockByHotkeyOnTheWineWindowAndDetachOnQuit) {
  ASSERT_NO_FATAL_FAILURE(StartModifier());
  ASSERT_NO_FATAL_FAILURE(StartGame());
  const std::vector<WindowEntry> windows = context_->discovery.ListVisibleWindows();
  const auto gameWindow = std::find_if(windows.begin(), windows.end(), [&](const WindowEntry& w) {
    return w.processId == static_cast<uint32_t>(pid_);
  });
  ASSERT_NE(gameWindow, windows.end());
  EXPECT_EQ(gameWindow->className, "vellmora-sim.exe");  // Wine shows the program's file name
  EXPECT_EQ(gameWindow->title, "QRX7A--NORVANTA.sh");

  const uint32_t maximum = U32(kParty + kJingMax);
  ASSERT_GT(maximum, 0u);
  ASSERT_TRUE(test::WriteU32(pid_, kParty + kJing, 7));
  test::PlayerKeys keys;
  ASSERT_TRUE(keys.ready());
  ASSERT_TRUE(keys.FocusGame(*context_))
      << "the hotkeys did not come on with the Wine game in front";
  keys.Press({XK_Alt_L, XK_F1});
  EXPECT_TRUE(Find<QCheckBox>("选择框98")->isChecked());
  EXPECT_TRUE(WaitUntil([&] { return U32(kParty + kJing) == maximum; }, 3000));
  ASSERT_TRUE(test::WriteU32(pid_, kParty + kJing, 7));
  EXPECT_TRUE(WaitUntil([&] { return U32(kParty + kJing) == maximum; }, 3000));

  // The game's own key reaches it through Wine's X11 driver: B enters battle.
  ASSERT_EQ(U32(kGameMode), kFieldMode);
  keys.Press({XK_b});
  EXPECT_TRUE(WaitUntil([&] { return U32(kGameMode) == kBattleMode; }, 2000));

  // The game quits (Wine ends it on SIGTERM); the modifier lets it go.
  ::kill(pid_, SIGTERM);
  EXPECT_TRUE(WaitUntil([&] { return Status() == kWaiting; }, MainWindow::kAttachPeriodMs * 5))
      << Status().toStdString();
}

// In battle, Alt+F2 switches the whole party's 精 lock on against the enemies' blows.
TEST_F(WineE2ETest, BattleLockSwitchedOnByItsHotkeyHoldsThePartyInBattle) {
  ASSERT_NO_FATAL_FAILURE(StartModifier());
  ASSERT_NO_FATAL_FAILURE(StartGame({"--battle", "--seed", "7"}));
  for (uint32_t member = 0; member < 5; ++member) {
    ASSERT_TRUE(test::WriteU8(pid_, kMembership + member, 1));
  }
  const auto unit = [&](int slot) {
    return U32(U32(kBattle) + 0x10) + 0x24c + static_cast<uint32_t>(slot) * kUnitStride;
  };
  const auto allAtMaximum = [&] {
    for (int slot = 0; slot < 5; ++slot) {
      if (I32(unit(slot)) != I32(unit(slot) + 4)) {
        return false;
      }
    }
    return true;
  };
  Find<QCheckBox>("选择框114")->click();  // the whole party
  test::PlayerKeys keys;
  ASSERT_TRUE(keys.FocusGame(*context_))
      << "the hotkeys did not come on with the Wine game in front";
  keys.Press({XK_Alt_L, XK_F2});
  ASSERT_TRUE(Find<QCheckBox>("选择框101")->isChecked());
  ASSERT_TRUE(WaitUntil(allAtMaximum, 3000));
  ASSERT_TRUE(WaitUntil([&] { return !allAtMaximum(); }, 20000)) << "the enemies never struck";
  EXPECT_TRUE(WaitUntil(allAtMaximum, 3000));
  ExpectGameAlive();
}

// Shift+4 fills the inventory's move area with all it holds, 448 entries, and leaves the
// compendium's area beside it alone.
TEST_F(WineE2ETest, ShiftFourFillsTheInventoryWithinItsEntriesAndLeavesTheCompendium) {
  ASSERT_NO_FATAL_FAILURE(StartModifier());
  ASSERT_NO_FATAL_FAILURE(StartGame());
  const uint32_t compendiumBefore = U32(kCompendium);
  ASSERT_NE(U32(kInventory), kInventoryMove);
  test::PlayerKeys keys;
  ASSERT_TRUE(keys.FocusGame(*context_))
      << "the hotkeys did not come on with the Wine game in front";
  keys.Press({XK_Shift_L, XK_4});
  const uint32_t fullEnd = kInventoryMove + kInventoryCapacity * 12;
  ASSERT_TRUE(WaitUntil([&] { return U32(kInventory + 4) == fullEnd; }, 5000));
  EXPECT_EQ(U32(kInventory), kInventoryMove);
  std::set<int32_t> held;
  for (uint32_t entry = 0; entry < kInventoryCapacity; ++entry) {
    const uint32_t at = kInventoryMove + 12 * entry;
    EXPECT_TRUE(held.insert(I32(at)).second) << "entry " << entry << " repeats " << I32(at);
    EXPECT_EQ(I32(at + 4), 99) << "entry " << entry;
    EXPECT_EQ((U32(at + 8) - kItemTable) % kItemStride, 0u) << "entry " << entry;
  }
  EXPECT_EQ(I32(kCompendiumMove), 0);
  EXPECT_EQ(U32(kCompendium), compendiumBefore);
  ExpectGameAlive();
}

// Shift+4's fill taken back and done again with the window's undo and redo buttons: the
// inventory's pointers and its move area hold exactly what they held before, then after.
TEST_F(WineE2ETest, ShiftFourUndoneAndRedoneFromTheWindow) {
  ASSERT_NO_FATAL_FAILURE(StartModifier());
  ASSERT_NO_FATAL_FAILURE(StartGame());
  const auto inventory = [&] {
    std::vector<std::byte> bytes =
        test::ReadProcMem(pid_, kInventory, 8).value_or(std::vector<std::byte>{});
    if (const auto area = test::ReadProcMem(pid_, kInventoryMove, kInventoryCapacity * 12)) {
      bytes.insert(bytes.end(), area->begin(), area->end());
    }
    return bytes;
  };
  const std::vector<std::byte> before = inventory();
  ASSERT_EQ(before.size(), 8 + kInventoryCapacity * 12);
  test::PlayerKeys keys;
  ASSERT_TRUE(keys.FocusGame(*context_))
      << "the hotkeys did not come on with the Wine game in front";
  keys.Press({XK_Shift_L, XK_4});
  const uint32_t fullEnd = kInventoryMove + kInventoryCapacity * 12;
  ASSERT_TRUE(WaitUntil([&] { return U32(kInventory + 4) == fullEnd; }, 5000));
  const std::vector<std::byte> filled = inventory();

  QTest::mouseClick(Find("撤销按钮"), Qt::LeftButton);
  EXPECT_TRUE(WaitUntil([&] { return inventory() == before; }, 2000))
      << context_->history.status().toStdString();
  QTest::mouseClick(Find("重做按钮"), Qt::LeftButton);
  EXPECT_TRUE(WaitUntil([&] { return inventory() == filled; }, 2000))
      << context_->history.status().toStdString();
}

// The item walk (Alt+Q) onto an outdoor chest presses Space into the Wine window, and the
// game opens the chest; the save-point trigger lends the indoor record for a second.
TEST_F(WineE2ETest, ItemWalkPressesSpaceIntoTheWineWindowAndTheSavePointTriggers) {
  ASSERT_NO_FATAL_FAILURE(StartModifier());
  ASSERT_NO_FATAL_FAILURE(StartGame());
  std::optional<uint32_t> chest;
  for (uint32_t i = 0; i <= 100 && !chest; ++i) {
    const uint32_t record = kOutdoor + i * kObjectStride;
    if (U8(record + 0xa4) == kBigChest && U16(record) == 0) {
      chest = record;
    }
  }
  ASSERT_TRUE(chest) << "no closed outdoor chest";
  const auto leaderOnChest = [&] {
    const uint32_t actor = kActorTable + U32(kLeaderIndex) * kActorStride;
    for (uint32_t axis = 0; axis < 3; ++axis) {
      if (U32(actor + 0x9c + 4 * axis) != U32(*chest + 0x84 + 4 * axis)) {
        return false;
      }
    }
    return true;
  };
  window_->pages().setCurrentIndex(kMapPage);    // the player opens the map page
  Find<QCheckBox>("选择框4")->setChecked(true);  // 自动拾取
  Find<QCheckBox>("选择框5")->setChecked(true);  // 跳到物品所在地
  test::PlayerKeys keys;
  ASSERT_TRUE(keys.FocusGame(*context_))
      << "the hotkeys did not come on with the Wine game in front";
  for (int press = 0; press < 40 && !leaderOnChest(); ++press) {
    keys.Press({XK_Alt_L, XK_q});
    test::RunFor(100);
  }
  ASSERT_TRUE(leaderOnChest());
  EXPECT_TRUE(WaitUntil([&] { return U16(*chest) == 1; }, 3000))
      << "the Space presses did not reach the Wine window";

  const uint32_t kindBefore = U32(kIndoor + 0xa4);
  ASSERT_NE(kindBefore & 0xff, 42u);
  uint32_t during = 0;
  QTimer::singleShot(400, [&] { during = U32(kIndoor + 0xa4); });
  Find("超级按钮39")->click();  // 室内自动存档
  EXPECT_EQ(during & 0xff, 42u);
  EXPECT_EQ(U32(kIndoor + 0xa4), kindBefore);
  ExpectGameAlive();
}

// Clearing the maze's monsters reaches all 51, those past the image section boundary too.
TEST_F(WineE2ETest, MonsterPassClearsAllMonstersAcrossTheImagesSectionBoundary) {
  ASSERT_NO_FATAL_FAILURE(StartModifier());
  ASSERT_NO_FATAL_FAILURE(StartGame({"--seed", "7"}));
  const auto present = [&](uint32_t from, uint32_t to) {
    int count = 0;
    for (uint32_t i = from; i < to; ++i) {
      count += U8(kMonsters + i * kActorStride) == 1 ? 1 : 0;
    }
    return count;
  };
  // The first monster whose record starts past the file-backed section.
  uint32_t pastBoundary = 0;
  const std::vector<MapsLine> maps = ReadMaps(pid_);
  for (const MapsLine& line : maps) {
    if (line.begin <= kMonsters && kMonsters < line.end) {
      pastBoundary =
          static_cast<uint32_t>((line.end - kMonsters + kActorStride - 1) / kActorStride);
    }
  }
  ASSERT_GT(pastBoundary, 0u);
  ASSERT_LT(pastBoundary, kMonsterCount);
  ASSERT_GT(present(pastBoundary, kMonsterCount), 0) << "no monster past the boundary to clear";

  window_->pages().setCurrentIndex(kMapPage);
  Find("超级按钮44")->click();  // 手动清怪
  ExpectGameAlive();
  EXPECT_EQ(present(0, pastBoundary), 0);
  EXPECT_EQ(present(pastBoundary, kMonsterCount), 0)
      << "the pass stopped at the section boundary (monster " << pastBoundary << ")";
}

// The game's own kind: the 32-bit program with Wine's 32-bit loader, as players run it. Where
// the machine runs no 32-bit code this test is skipped and says why; the other tests then run
// the 64-bit build of the same program.
TEST_F(WineE2ETest, ThirtyTwoBitStandInUnderWines32BitLoaderIsAttachedAndWritten) {
  const test::WineRuntime& wine = test::WineRuntime::Here();
  if (!wine.missing32.empty()) {
    GTEST_SKIP() << "the 32-bit stand-in cannot run here: " << wine.missing32;
  }
  ASSERT_NO_FATAL_FAILURE(StartModifier());
  ASSERT_NO_FATAL_FAILURE(StartLaunched(wine.Launch32({})));
  for (const MapsLine& line : ReadMaps(pid_)) {
    EXPECT_LE(line.end, uint64_t{1} << 32) << "a 64-bit process: " << line.path;
  }
  EXPECT_EQ(test::ReadCString(pid_, kVersionText, 32), std::optional<std::string>("QRX7A v1.2"));
  ASSERT_EQ(U8(kMainMenuIconFlag), 1);
  window_->pages().setCurrentIndex(kMiscPage);
  Find<QCheckBox>("选择框130")->click();  // 主菜单图标, in the read-only code
  EXPECT_EQ(U8(kMainMenuIconFlag), 0);
  ExpectGameAlive();
}

// A miscellaneous switch (the music volume behind the pointer at 0x21152C14), and the registry
// buttons after the game has quit: they write into the game's own prefix, which Wine's reg
// reads back, not into a prefix of the modifier's environment.
TEST_F(WineE2ETest, MusicVolumeSwitchAndRegistryButtonsWriteIntoTheGamesPrefix) {
  // The modifier's own environment points at no prefix: only the game's can be meant.
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const QByteArray savedHome = qgetenv("HOME");
  const QByteArray savedPrefix = qgetenv("WINEPREFIX");
  qputenv("HOME", home.path().toUtf8());
  qunsetenv("WINEPREFIX");
  struct Restore {
    QByteArray home, prefix;
    ~Restore() {
      qputenv("HOME", home);
      if (!prefix.isNull()) {
        qputenv("WINEPREFIX", prefix);
      }
    }
  } restore{savedHome, savedPrefix};

  ASSERT_NO_FATAL_FAILURE(StartModifier());
  ASSERT_NO_FATAL_FAILURE(StartGame({"--battle"}));
  window_->pages().setCurrentIndex(kMiscPage);  // the player opens the page
  ASSERT_TRUE(WaitUntil([&] { return Find<QSlider>("多功能条1")->value() == 100; }, 3000));
  Find<QSlider>("多功能条1")->setValue(50);
  EXPECT_EQ(I32(U32(U32(kMusicVolumePtr) + 0xc) + 0x6c), 600);

  ::kill(pid_, SIGTERM);
  ASSERT_TRUE(WaitUntil([&] { return Status() == kWaiting; }, MainWindow::kAttachPeriodMs * 5));
  // Wine's server and helpers outlive the game by seconds and hold the registry till then;
  // the run's server stays for good, so it is ended here.
  const test::WineRuntime& wine = test::WineRuntime::Here();
  wine.EndServer();
  // The buttons tell the player, instead of writing, while the prefix may still be in use; the
  // test takes the message instead of a modal box, and tries again while Wine's last processes
  // are gone from the process list (a bounded wait).
  QStringList messages;
  window_->findChild<RegistryGroup*>()->SetMessageFunction(
      [&messages](QWidget*, const QString& title, const QString& text) {
        messages << title + QStringLiteral(": ") + text;
      });
  for (int attempt = 0; attempt < 40; ++attempt) {
    messages.clear();
    Find("超级按钮72")->click();  // 动画全开
    if (messages.isEmpty()) {
      break;
    }
    test::RunFor(500);
  }
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
  std::string output;
  const int status = wine.RunTool(
      {"reg", "query", "HKLM\\Software\\norvanta\\QRX7_MOVIE", "/v", "MOVIE_A", "/reg:32"}, output);
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("0xffffffff"), std::string::npos) << output;
  EXPECT_FALSE(std::filesystem::exists(home.path().toStdString() + "/.wine/system.reg"))
      << "the registry went to ~/.wine";
  wine.EndServer();
}

// The main menu's icon switch writes into the game's code, which Wine maps read-only from the
// program's file as it maps a real game's: the write still lands, the byte beside it stays,
// and the game goes on.
TEST_F(WineE2ETest, MainMenuIconSwitchWritesIntoTheReadOnlyCode) {
  ASSERT_NO_FATAL_FAILURE(StartModifier());
  ASSERT_NO_FATAL_FAILURE(StartGame());
  const auto codeMapping = [&] {
    for (const MapsLine& line : ReadMaps(pid_)) {
      if (line.begin <= kMainMenuIconFlag && kMainMenuIconFlag < line.end) {
        return line;
      }
    }
    return MapsLine{};
  };
  ASSERT_EQ(codeMapping().permissions.substr(0, 3), "r-x") << "the game's code is writable";
  const auto before = test::ReadProcMem(pid_, kMainMenuIconFlag - 3, 8);
  ASSERT_TRUE(before);
  ASSERT_EQ(U8(kMainMenuIconFlag), 1);

  window_->pages().setCurrentIndex(kMiscPage);  // the player opens the page
  auto* icon = Find<QCheckBox>("选择框130");    // 主菜单图标
  icon->click();
  EXPECT_EQ(U8(kMainMenuIconFlag), 0);
  EXPECT_TRUE(icon->isChecked());
  icon->click();
  EXPECT_EQ(U8(kMainMenuIconFlag), 1);
  EXPECT_FALSE(icon->isChecked());
  EXPECT_EQ(test::ReadProcMem(pid_, kMainMenuIconFlag - 3, 8), before);
  EXPECT_EQ(codeMapping().permissions.substr(0, 3), "r-x");
  ExpectGameAlive();
}

// The title counters run from 0x228FFD0 across the boundary of a file-backed section and an
// anonymous one at 0x2290000. The page's refresh reads them all in one transfer and shows each
// counter; counters on either side are written where they lie, and one transfer of the
// modifier's reads and writes across the boundary.
TEST_F(WineE2ETest, TitleCountersAcrossTheSectionBoundaryAreShownAndWritten) {
  ASSERT_NO_FATAL_FAILURE(StartModifier());
  ASSERT_NO_FATAL_FAILURE(StartGame());
  const std::vector<MapsLine> maps = ReadMaps(pid_);
  const auto holding = [&](uint64_t address) {
    return std::find_if(maps.begin(), maps.end(), [&](const MapsLine& line) {
      return line.begin <= address && address < line.end;
    });
  };
  const auto below = holding(kSectionBoundary - 1);
  const auto above = holding(kSectionBoundary);
  ASSERT_NE(below, maps.end());
  ASSERT_NE(above, maps.end());
  ASSERT_EQ(below->end, kSectionBoundary);
  EXPECT_NE(below->inode, 0u) << "the titles start in a file-backed section";
  EXPECT_EQ(above->inode, 0u) << "and go on in anonymous memory";
  ASSERT_GT(uint64_t{kTitle} + 4 * kTitleCount, kSectionBoundary);

  for (uint32_t k = 0; k < kTitleCount; ++k) {
    ASSERT_TRUE(test::WriteU32(pid_, kTitle + 4 * k, 7000 + k));
  }
  window_->pages().setCurrentIndex(kTitlesPage);  // the first visit starts the refresh
  const auto shown = [&](int box) {
    return Find<NumberEdit>(QStringLiteral("称号编辑框%1").arg(box).toUtf8().constData())->text();
  };
  ASSERT_TRUE(WaitUntil([&] { return shown(kTitleCount) == QStringLiteral("7065"); }, 3000))
      << shown(kTitleCount).toStdString();
  for (uint32_t k = 0; k < kTitleCount; ++k) {
    EXPECT_EQ(shown(static_cast<int>(k) + 1), QString::number(7000 + k)) << "counter " << k + 1;
  }

  // Counter 12 ends at the boundary, counter 13 begins there.
  const uint32_t countersBelow = (kSectionBoundary - kTitle) / 4;
  ASSERT_EQ(countersBelow, 12u);
  TypeInto(Find<NumberEdit>("称号编辑框12"), QStringLiteral("4321"));
  TypeInto(Find<NumberEdit>("称号编辑框13"), QStringLiteral("8765"));
  EXPECT_EQ(U32(kSectionBoundary - 4), 4321u);
  EXPECT_EQ(U32(kSectionBoundary), 8765u);
  EXPECT_EQ(U32(kSectionBoundary - 8), 7000 + countersBelow - 2);
  EXPECT_EQ(U32(kSectionBoundary + 4), 7000 + countersBelow + 1);

  // One write and one read of the modifier's own across the boundary.
  const std::array<std::byte, 8> across{std::byte{1}, std::byte{2}, std::byte{3}, std::byte{4},
                                        std::byte{5}, std::byte{6}, std::byte{7}, std::byte{8}};
  ASSERT_TRUE(context_->memory.WriteBytes(pid_, kSectionBoundary - 4, across));
  EXPECT_EQ(test::ReadProcMem(pid_, kSectionBoundary - 4, 8),
            std::vector<std::byte>(across.begin(), across.end()));
  std::array<std::byte, 16> readBack{};
  ASSERT_TRUE(context_->memory.ReadBytes(pid_, kSectionBoundary - 8, readBack));
  EXPECT_EQ(std::vector<std::byte>(readBack.begin(), readBack.end()),
            test::ReadProcMem(pid_, kSectionBoundary - 8, 16));
  ExpectGameAlive();
}

// The item editor's price changes the stand-in's item table under Wine, nothing else of the
// record; the record straddles no boundary but its table does (0x9E0000).
TEST_F(WineE2ETest, ItemPriceTypedInTheEditorChangesTheWineStandInsItemTable) {
  ASSERT_NO_FATAL_FAILURE(StartModifier());
  ASSERT_NO_FATAL_FAILURE(StartGame());
  // An item in the part of the table that lies in anonymous memory.
  constexpr int kRow = 42;
  const uint32_t record = kItemTable + kRow * kItemStride;
  ASSERT_GE(record, 0x9E0000u);
  const auto before = test::ReadProcMem(pid_, record, kItemStride);
  ASSERT_TRUE(before);
  window_->pages().setCurrentIndex(kItemParamsPage);
  Find("超级按钮51")->click();
  auto* list = Find<QTreeWidget>("超级列表框3");
  list->setCurrentItem(list->topLevelItem(kRow));
  auto* price = Find<NumberEdit>("编辑框90");
  EXPECT_EQ(price->text().toLongLong(), I32(record + kItemPrice));
  TypeInto(price, QStringLiteral("98765"));
  EXPECT_EQ(U32(record + kItemPrice), 98765u);
  std::vector<std::byte> expected = *before;
  const uint32_t written = 98765;
  std::memcpy(expected.data() + kItemPrice, &written, 4);
  EXPECT_EQ(test::ReadProcMem(pid_, record, kItemStride), expected);
  ExpectGameAlive();
}

// The Wine game started and killed again and again: each one attached and let go, and the
// modifier's open files, X resources and heap do not grow with the cycles.
TEST_F(WineE2ETest, WineGameStartedAndKilledAgainAndAgainLeavesNothingBehind) {
  bool valid = false;
  const int requested = qEnvironmentVariableIntValue("VELLMORA_WINE_CYCLES", &valid);
  const int cycles = valid && requested > 0 ? requested : 30;
  constexpr int kWarmUpCycles = 5;
  constexpr int64_t kHeapBoundBytes = 256 * 1024;
  // Samples are taken at rest: switch sounds ended and Qt's pooled threads gone.
  const auto sampleAtRest = [] {
    test::RunFor(2000);
    QThreadPool::globalInstance()->waitForDone();
    return test::SampleOwnResourceUse();
  };
  ASSERT_NO_FATAL_FAILURE(StartModifier());
  test::ResourceUse first;
  for (int cycle = 0; cycle < cycles; ++cycle) {
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    ASSERT_NO_FATAL_FAILURE(StartGame());
    game_.Kill();
    ASSERT_TRUE(WaitUntil([&] { return Status() == kWaiting; }, MainWindow::kAttachPeriodMs * 5))
        << Status().toStdString();
    if (cycle + 1 == std::min(kWarmUpCycles, cycles)) {
      first = sampleAtRest();
    }
  }
  const test::ResourceUse last = sampleAtRest();
  std::printf(
      "WineE2ETest: %d Wine games attached and let go; files %d -> %d, X resources "
      "%lld -> %lld, heap in use %+lld bytes\n",
      cycles, first.openFiles, last.openFiles, static_cast<long long>(first.x11Resources),
      static_cast<long long>(last.x11Resources),
      static_cast<long long>(last.heapInUseBytes - first.heapInUseBytes));
  EXPECT_EQ(last.openFiles, first.openFiles);
  EXPECT_EQ(last.x11Resources, first.x11Resources);
  EXPECT_LE(last.heapInUseBytes - first.heapInUseBytes, kHeapBoundBytes);
}

}  // namespace
}  // namespace vellmora

int main(int argc, char* argv[]) {
  return vellmora::test::RunOffscreenTests(argc, argv);
}
