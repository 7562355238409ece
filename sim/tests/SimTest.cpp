// SPDX-License-Identifier: GPL-3.0-or-later
// End-to-end tests of vellmora-sim: start it as its own process and check from outside, through
// /proc/PID/mem and the X server, that it looks and behaves as the game does at its addresses.
// The addresses here are written from the game's layout again, not taken from the stand-in.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "X11Probe.h"
#include "tests/support/ProcMem.h"
#include "tests/support/SimProcess.h"

namespace {

using vellmora::test::FindMapping;
using vellmora::test::MemoryMapping;
using vellmora::test::ReadDouble;
using vellmora::test::ReadProcMem;
using vellmora::test::ReadU32;
using vellmora::test::SimLaunch;
using vellmora::test::SimProcess;
using vellmora::test::TopLevelWindow;
using vellmora::test::WriteDouble;
using vellmora::test::WriteU32;
using vellmora::test::X11Probe;
using namespace std::chrono_literals;

constexpr std::uint64_t kVersionText = 0x604268;
constexpr std::uint64_t kLeaderSlotBase = 0xC01CDC;
constexpr std::uint64_t kBattle = 0xC01CE8;
constexpr std::uint64_t kPlayTime = 0xC01D10;
constexpr std::uint64_t kGameMode = 0xF7D71C;
constexpr std::uint32_t kBattleMode = 5;
constexpr std::uint32_t kLeaderSlotOffset = 0x17c;
constexpr char kGameWindowClass[] = "QRX7A--NORVANTA.sh";

SimLaunch Headless(std::vector<std::string> arguments = {}) {
  SimLaunch launch;
  launch.headless = true;
  launch.arguments = std::move(arguments);
  return launch;
}

// Polls `condition` until it holds or `timeout` passes; the result says which.
bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 5s) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) {
      return false;
    }
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// --- The game's addresses ---------------------------------------------------------------------

struct GameRecord {
  const char* name;
  std::uint64_t address;
  std::uint64_t size;  // the room the modifier reads past the address
};

constexpr std::uint64_t kTable = 0x10000;

// Every address of the game's address table, with the room its record needs.
constexpr GameRecord kAddressTable[] = {
    {"MainMenuIconFlag", 0x458993, 4},
    {"RoleConst", 0x57CF90, 4},
    {"ManualSaveFlag", 0x5D1B95, 4},
    {"VersionText", 0x604268, 0x100},
    {"EnemyTable", 0x977A94, kTable},
    {"InventoryMove", 0x993000, 0x100},
    {"CompendiumMove", 0x994500, 0x100},
    {"SkillParamTable", 0x9A144C, kTable},
    {"ItemParamTable", 0x9D8ED0, kTable},
    {"ComboParamTable", 0xA3CED0, kTable},
    {"Battle", 0xC01CE8, 4},
    {"LeaderSlotBase", 0xC01CDC, 4},
    {"PlayTime", 0xC01D10, 8},
    {"BeadUse", 0xC01E11, 4},
    {"Party", 0xC0F160, 5 * 0x5f4},
    {"Equip", 0xC0F23C, 4},
    {"Affinity", 0xC0EE7C, 4},
    {"SkillBlock", 0xC0F2F4, 4},
    {"Inventory", 0xC10CC4, 4},
    {"CompendiumPtr", 0xC10CB4, 4},
    {"PartyMemberFlags", 0xC11124, 4},
    {"ActorTable", 0xC11134, 5 * 0x2288},
    {"ActorLeaderFlag", 0xC113A8, 4},
    {"ActorLayer", 0xC113A4, 4},
    {"LeaderIndex", 0xC1C2FC, 4},
    {"LeaderObject", 0xC1D1E0, 4},
    {"OutdoorObject", 0xC39CF8, kTable},
    {"MonsterPresent", 0xCB0504, 4},
    {"IndoorObject", 0xD59694, kTable},
    {"MapMode", 0xF6F9A4, 4},
    {"StoryFlags", 0xF72BF0, 4},
    {"WorldMap", 0xF79EE0, kTable},
    {"DialogueUi", 0xF7ADF4, 4},
    {"Dialogue", 0xF7B074, 4},
    {"GameMode", 0xF7D71C, 4},
    {"InterfacePtr", 0xF7D718, 4},
    {"ReviveFlag", 0xDE6CD8, 4},
    {"IllusionFlag", 0xDE8B40, 4},
    {"Title", 0x228FFD0, 4},
    {"SfxVolume", 0x21AE348, 4},
    {"MusicVolume", 0x21152C14, 4},
};

// The game's code section: read-only while the game runs, as its loader maps it.
constexpr std::uint64_t kCodeBegin = 0x401000;
constexpr std::uint64_t kCodeEnd = 0x570000;

// The modifier reads and writes with process_vm_readv/writev, which need readable and writable
// pages (/proc/PID/mem alone would also pass on read-only ones); the game's code is read-only,
// as in the game, and the modifier's writes into it take /proc/PID/mem.
TEST(SimMemory, EveryGameAddressIsInMemoryMappedAsTheGameMapsIt) {
  SimProcess sim;
  ASSERT_TRUE(sim.Start(Headless())) << sim.error();

  for (const GameRecord& record : kAddressTable) {
    SCOPED_TRACE(record.name);
    const std::optional<MemoryMapping> mapping = FindMapping(sim.pid(), record.address);
    ASSERT_TRUE(mapping.has_value());
    const bool inCode = record.address >= kCodeBegin && record.address < kCodeEnd;
    EXPECT_TRUE(mapping->readable);
    EXPECT_EQ(mapping->writable, !inCode);
    EXPECT_TRUE(ReadProcMem(sim.pid(), record.address, record.size).has_value());
  }
}

TEST(SimMemory, PointersLeadIntoTheHeapOutsideTheGameRecords) {
  SimProcess sim;
  ASSERT_TRUE(sim.Start(Headless())) << sim.error();

  struct PointerCase {
    const char* name;
    std::uint64_t pointer_address;
    std::uint32_t field_offset;
  };
  const PointerCase cases[] = {{"Battle", kBattle, 0},
                               {"LeaderSlot", kLeaderSlotBase, kLeaderSlotOffset}};
  std::vector<std::uint32_t> targets;
  for (const PointerCase& pointer : cases) {
    SCOPED_TRACE(pointer.name);
    const std::optional<std::uint32_t> target = ReadU32(sim.pid(), pointer.pointer_address);
    ASSERT_TRUE(target.has_value());
    ASSERT_NE(*target, 0u);
    const std::uint64_t field = std::uint64_t{*target} + pointer.field_offset;
    const std::optional<MemoryMapping> heap = FindMapping(sim.pid(), field);
    ASSERT_TRUE(heap.has_value());
    EXPECT_TRUE(heap->readable && heap->writable);
    EXPECT_TRUE(ReadU32(sim.pid(), field).has_value());
    // A pointer into the game's own records would alias them.
    for (const GameRecord& record : kAddressTable) {
      EXPECT_FALSE(record.address >= heap->begin && record.address < heap->end)
          << "the heap mapping holds " << record.name;
    }
    targets.push_back(*target);
  }
  EXPECT_NE(targets[0], targets[1]) << "the battle object and the leader slot object overlap";
}

// A refused address is the one failure a test run can meet on a busy machine: it must be a
// clear exit status, not a crash or a stand-in without memory.
TEST(SimMemory, TakenGameAddressEndsTheStandInWithStatus2) {
  SimProcess sim;
  SimLaunch launch = Headless();
  launch.environment = {std::string("LD_PRELOAD=") + VELLMORA_SIM_PAGE_TAKER};

  EXPECT_FALSE(sim.Start(launch));
  EXPECT_EQ(sim.exit_code(), 2) << sim.error();
  EXPECT_FALSE(sim.running());
}

// --- Version text -----------------------------------------------------------------------------

struct VersionCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string expected_text;
};

void PrintTo(const VersionCase& version, std::ostream* out) {
  *out << version.name;
}

class SimVersionText : public testing::TestWithParam<VersionCase> {};

// The modifier reads the text up to its NUL, so the NUL must follow the text at once.
TEST_P(SimVersionText, IsTheTextFollowedByNul) {
  const VersionCase& version = GetParam();
  SimProcess sim;
  ASSERT_TRUE(sim.Start(Headless(version.arguments))) << sim.error();

  const auto bytes = ReadProcMem(sim.pid(), kVersionText, version.expected_text.size() + 1);
  ASSERT_TRUE(bytes.has_value());
  std::string expected_bytes = version.expected_text;
  expected_bytes.push_back('\0');
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
            expected_bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, SimVersionText,
    testing::Values(VersionCase{"GameVersion", {}, "QRX7A v1.2"},
                    VersionCase{"OlderVersion", {"--version-text", "QRX7A v1.1"}, "QRX7A v1.1"},
                    VersionCase{"ShorterText", {"--version-text", "v1"}, "v1"},
                    VersionCase{"LongerText",
                                {"--version-text", "QRX7A v1.2 demo build"},
                                "QRX7A v1.2 demo build"}),
    [](const testing::TestParamInfo<VersionCase>& info) { return std::string(info.param.name); });

// --- The living game --------------------------------------------------------------------------

// Play time runs in seconds of real time and goes on from whatever is in memory.
TEST(SimClock, PlayTimeRunsOnFromWhatIsInMemory) {
  SimProcess sim;
  ASSERT_TRUE(sim.Start(Headless())) << sim.error();
  // Allows for the tick that came just before the first read (and a late one).
  constexpr double kTickSlack = 0.5;

  const auto first_read = std::chrono::steady_clock::now();
  const std::optional<double> before = ReadDouble(sim.pid(), kPlayTime);
  std::this_thread::sleep_for(1200ms);
  const std::optional<double> after = ReadDouble(sim.pid(), kPlayTime);
  const double wall_seconds = SecondsSince(first_read);
  ASSERT_TRUE(before && after);
  EXPECT_GT(*after, *before);
  EXPECT_LE(*after - *before, wall_seconds + kTickSlack);

  constexpr double kWrittenPlayTime = 1000.0;
  const auto written_at = std::chrono::steady_clock::now();
  ASSERT_TRUE(WriteDouble(sim.pid(), kPlayTime, kWrittenPlayTime));
  ASSERT_TRUE(Eventually([&] { return ReadDouble(sim.pid(), kPlayTime) > kWrittenPlayTime; }))
      << "play time stopped after it was written";
  const std::optional<double> resumed = ReadDouble(sim.pid(), kPlayTime);
  ASSERT_TRUE(resumed.has_value());
  EXPECT_LE(*resumed, kWrittenPlayTime + SecondsSince(written_at) + kTickSlack)
      << "play time did not go on from the written value";
}

struct ModeCase {
  const char* name;
  std::vector<std::string> arguments;
  bool starts_in_battle;
  std::uint32_t written_mode;
};

void PrintTo(const ModeCase& mode, std::ostream* out) {
  *out << mode.name;
}

class SimGameMode : public testing::TestWithParam<ModeCase> {};

// The stand-in starts in the mode asked for and keeps the mode written from outside: it never
// puts back a value of its own.
TEST_P(SimGameMode, StartsAsAskedAndKeepsWhatIsWritten) {
  const ModeCase& mode = GetParam();
  SimProcess sim;
  ASSERT_TRUE(sim.Start(Headless(mode.arguments))) << sim.error();

  const std::optional<std::uint32_t> start_mode = ReadU32(sim.pid(), kGameMode);
  ASSERT_TRUE(start_mode.has_value());
  EXPECT_EQ(*start_mode == kBattleMode, mode.starts_in_battle) << "game mode " << *start_mode;

  ASSERT_TRUE(WriteU32(sim.pid(), kGameMode, mode.written_mode));
  // Long enough for many clock ticks; the play time moving shows they ran.
  const std::optional<double> play_time = ReadDouble(sim.pid(), kPlayTime);
  ASSERT_TRUE(Eventually([&] { return ReadDouble(sim.pid(), kPlayTime) > *play_time + 0.5; }));
  EXPECT_EQ(ReadU32(sim.pid(), kGameMode), mode.written_mode);
}

INSTANTIATE_TEST_SUITE_P(Modes, SimGameMode,
                         testing::Values(ModeCase{"FieldThenBattle", {}, false, kBattleMode},
                                         ModeCase{"BattleThenField", {"--battle"}, true, 1},
                                         ModeCase{"BattleThenOtherMode", {"--battle"}, true, 3}),
                         [](const testing::TestParamInfo<ModeCase>& info) {
                           return std::string(info.param.name);
                         });

class SimTermination : public testing::TestWithParam<int> {};

TEST_P(SimTermination, SignalEndsTheStandInCleanly) {
  SimProcess sim;
  ASSERT_TRUE(sim.Start(Headless())) << sim.error();
  EXPECT_EQ(sim.Terminate(GetParam()), 0);
  EXPECT_FALSE(sim.running());
}

INSTANTIATE_TEST_SUITE_P(Signals, SimTermination, testing::Values(SIGTERM, SIGINT),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(info.param == SIGTERM ? "SIGTERM" : "SIGINT");
                         });

// --- The window -------------------------------------------------------------------------------

// The modifier finds the game by its window class and title, and a player switches battle mode
// with key B.
TEST(SimWindow, ShowsGameWindowAndKeyBSwitchesBattle) {
  if (std::getenv("DISPLAY") == nullptr) {
    GTEST_SKIP() << "needs an X display (DISPLAY is not set)";
  }
  const std::unique_ptr<X11Probe> x11 = X11Probe::Open();
  ASSERT_NE(x11, nullptr) << "cannot open the display";

  SimProcess sim;
  ASSERT_TRUE(sim.Start()) << sim.error();

  std::vector<TopLevelWindow> windows;
  ASSERT_TRUE(Eventually([&] {
    windows = x11->TopLevelsOf(sim.pid());
    return windows.size() == 1 && windows.front().viewable;
  })) << "viewable top-level windows of the stand-in: "
      << windows.size();
  const TopLevelWindow& window = windows.front();
  EXPECT_EQ(window.res_class, kGameWindowClass);
  EXPECT_NE(window.title.find(kGameWindowClass), std::string::npos) << "title: " << window.title;

  ASSERT_NE(ReadU32(sim.pid(), kGameMode), kBattleMode);
  x11->PressKey(window.id, "b");
  EXPECT_TRUE(Eventually([&] { return ReadU32(sim.pid(), kGameMode) == kBattleMode; }))
      << "key B did not start a battle";
  x11->PressKey(window.id, "b");
  EXPECT_TRUE(Eventually([&] {
    const std::optional<std::uint32_t> mode = ReadU32(sim.pid(), kGameMode);
    return mode.has_value() && *mode != kBattleMode;
  })) << "key B did not end the battle";

  EXPECT_EQ(sim.Terminate(), 0);
}

// Under Wine the game's window shows the program's file name as both parts of its class and
// keeps its title; --wine starts the stand-in so, key W switches between the two.
TEST(SimWindow, WineModeShowsTheProgramFileNameAsWindowClass) {
  if (std::getenv("DISPLAY") == nullptr) {
    GTEST_SKIP() << "needs an X display (DISPLAY is not set)";
  }
  const std::unique_ptr<X11Probe> x11 = X11Probe::Open();
  ASSERT_NE(x11, nullptr) << "cannot open the display";

  SimProcess sim;
  SimLaunch launch;
  launch.arguments = {"--wine"};
  ASSERT_TRUE(sim.Start(launch)) << sim.error();
  const auto window_class = [&](std::string& res_name, std::string& title) {
    const std::vector<TopLevelWindow> windows = x11->TopLevelsOf(sim.pid());
    if (windows.size() != 1 || !windows.front().viewable) {
      return std::string();
    }
    res_name = windows.front().res_name;
    title = windows.front().title;
    return windows.front().res_class;
  };
  std::string res_name;
  std::string title;
  ASSERT_TRUE(Eventually([&] { return window_class(res_name, title) == "qrx7a.exe"; }));
  EXPECT_EQ(res_name, "qrx7a.exe");
  EXPECT_NE(title.find(kGameWindowClass), std::string::npos) << "title: " << title;

  const unsigned long id = x11->TopLevelsOf(sim.pid()).front().id;
  x11->PressKey(id, "w");
  EXPECT_TRUE(Eventually([&] { return window_class(res_name, title) == kGameWindowClass; }));
  x11->PressKey(id, "w");
  EXPECT_TRUE(Eventually([&] { return window_class(res_name, title) == "qrx7a.exe"; }));
  EXPECT_EQ(sim.Terminate(), 0);
}

}  // namespace
