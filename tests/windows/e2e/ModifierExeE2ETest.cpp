// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows build of the modifier, vellmora-modifier.exe, against the Windows stand-in, both
// run by Wine in the Wine tests' prefix on the test display, the modifier started first as a
// player starts it. The modifier is a program of its own here: the test drives it only as a
// player does (keys typed into the game's window through XTest, and keys typed into its own
// window where no hotkey reaches a control) and reads the effects back through /proc/PID/mem
// with its own reader, at the game's addresses written down again below, and the registry with
// the prefix's own reg. Skipped, with the reason, without Wine or without the Windows build.
//
// What the modifier's status line says cannot be read here: Qt draws the whole window into one
// Windows window, which X11 shows as one picture, and Wine's UI Automation finds no control
// inside it. That the modifier has attached is proven by what it does to the game.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <X11/keysym.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTabWidget>
#include <QTest>

#include "app/AppContext.h"
#include "app/PageLayout.h"
#include "platform/SystemPlatform.h"
#include "program/MainWindow.h"
#include "tests/fixtures/FakePlatform.h"
#include "tests/hotkeys/XTestHands.h"
#include "tests/linux/X11TestWindows.h"
#include "tests/support/ProcMem.h"
#include "tests/support/SimProcess.h"
#include "tests/wine/WineRuntime.h"

extern char** environ;

namespace vellmora {
namespace {

using namespace std::chrono_literals;

// The game's layout.
constexpr uint32_t kParty = 0xC0F160;
constexpr uint32_t kJingMax = 0x4;
constexpr uint32_t kJing = 0x154;
constexpr uint32_t kInventory = 0xC10CC4;
constexpr uint32_t kCompendium = 0xC10CB4;
constexpr uint32_t kInventoryMove = 0x993000;
constexpr uint32_t kInventoryCapacity = 448;
constexpr uint32_t kOutdoor = 0xC39CF8;
constexpr uint32_t kObjectStride = 0x6f8;
constexpr uint8_t kLooseItem = 24;
constexpr uint8_t kHiddenItem = 41;
constexpr uint32_t kMainMenuIconFlag = 0x458993;
constexpr const char* kGameTitle = "QRX7A--NORVANTA.sh";
constexpr const char* kX11DriverKey = "HKCU\\Software\\Wine\\X11 Driver";
constexpr const char* kModifierTitle = "Vellmora内存修改器1.0版2012.10.10";
constexpr const char* kMovieKey = "HKLM\\Software\\norvanta\\QRX7_MOVIE";

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) {
      return false;
    }
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

std::string ModifierExe() {
  const char* chosen = std::getenv("VELLMORA_WINDOWS_MODIFIER");
  return chosen && *chosen ? chosen : VELLMORA_WINDOWS_MODIFIER;
}

// The permissions of the mapping that holds `address` in the process ("r-xp"...); empty when
// none does.
std::string PermissionsAt(pid_t pid, uint32_t address) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::string range, permissions, rest;
  while (maps >> range >> permissions && std::getline(maps, rest)) {
    const size_t dash = range.find('-');
    if (std::stoull(range.substr(0, dash), nullptr, 16) <= address &&
        address < std::stoull(range.substr(dash + 1), nullptr, 16)) {
      return permissions;
    }
  }
  return {};
}

// The Qt application of the window built in the test; made at the first need, ended with the
// test suite (never at the program's exit, after Qt's own globals have gone).
std::unique_ptr<QApplication>& OffscreenApplication() {
  static std::unique_ptr<QApplication> application;
  return application;
}

// The way a player who uses the keyboard reaches a control of the modifier's window: Ctrl+Tab
// from the first page to the control's page, then Tab presses along the window's focus chain.
// The window is built here from the same code and the same Qt (Windows' is built from the same
// Debian source), off the display, and the same keys are pressed into it: how many Tab presses
// the control is from where the page switch leaves the focus. -1 when Tab never reaches it.
int TabsToControl(int page, const char* objectName) {
  static int argc = 3;
  static char program[] = "ModifierExeE2ETest";
  static char platformOption[] = "-platform";
  static char offscreen[] = "offscreen";
  static char* argv[] = {program, platformOption, offscreen, nullptr};
  // Qt's own platform choice would open the window on the test display; the option keeps it
  // off it, and unlike QT_QPA_PLATFORM it does not reach the Windows programs started later.
  if (!OffscreenApplication()) {
    OffscreenApplication() = std::make_unique<QApplication>(argc, argv);
  }
  test::FakePlatform fakes;
  AppContext context(fakes.Create());
  MainWindow window(context);
  window.resize(1280, 800);
  window.show();
  window.activateWindow();
  if (!QTest::qWaitForWindowActive(&window)) {
    return -1;
  }
  for (int k = 0; k < page && QApplication::focusWidget(); ++k) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
  }
  if (window.pages().currentIndex() != page) {
    return -1;
  }
  const QString wanted = QString::fromUtf8(objectName);
  for (int tabs = 0; tabs < 400; ++tabs) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus) {
      return -1;
    }
    if (focus->objectName() == wanted) {
      return tabs;
    }
    QTest::keyClick(focus, Qt::Key_Tab);
  }
  return -1;
}

// The modifier under Wine's 64-bit loader, ended with the test.
class ModifierProcess {
 public:
  ~ModifierProcess() { Stop(); }
  bool Start(const test::WineRuntime& wine) {
    std::vector<std::string> environment;
    const std::vector<std::string> wineEntries = wine.Launch({}).environment;
    for (char** entry = environ; *entry; ++entry) {
      const std::string text = *entry;
      const std::string name = text.substr(0, text.find('='));
      bool replaced = false;
      for (const std::string& wineEntry : wineEntries) {
        replaced = replaced || wineEntry.substr(0, wineEntry.find('=')) == name;
      }
      if (!replaced) {
        environment.push_back(text);
      }
    }
    environment.insert(environment.end(), wineEntries.begin(), wineEntries.end());
    std::vector<std::string> arguments{wine.prefix_loader, ModifierExe()};
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
      argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : environment) {
      envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    // Wine's helpers that outlive the modifier must not hold the test's output open (ctest
    // waits for it to close).
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const bool started =
        posix_spawn(&pid_, argv[0], &files, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&files);
    return started;
  }
  bool running() {
    if (pid_ <= 0) {
      return false;
    }
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return false;
    }
    return true;
  }
  void Stop() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }

 private:
  pid_t pid_ = -1;
};

class ModifierExeE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    const test::WineRuntime& wine = test::WineRuntime::Here();
    if (!wine.missing.empty()) {
      GTEST_SKIP() << wine.missing;
    }
    if (!std::filesystem::exists(ModifierExe())) {
      GTEST_SKIP() << "no Windows build of the modifier at " << ModifierExe()
                   << " (./test.sh builds it into build-windows/)";
    }
    // Wine makes a window the foreground one when the window manager offers it the focus; the
    // test display has no window manager, so Wine is told to follow the X input focus, which
    // the test moves as a player's click would. This is the test display's, not the modifier's:
    // without it the game is still in front when it has just shown its window (the hotkeys
    // work), but the keys typed into the modifier's own window do not reach the modifier.
    std::string output;
    ASSERT_EQ(
        wine.RunTool({"reg", "add", kX11DriverKey, "/v", "UseTakeFocus", "/d", "N", "/f"}, output),
        0)
        << output;
    wine.KeepServer();
    platform_ = CreateSystemPlatform();
    windows_ = X11TestWindows::Connect();
    ASSERT_TRUE(windows_ && hands_.ready()) << "no X display with XTest";
  }

  static void TearDownTestSuite() { OffscreenApplication().reset(); }

  void TearDown() override {
    modifier_.Stop();
    game_.Kill();
    const test::WineRuntime& wine = test::WineRuntime::Here();
    if (wine.missing.empty()) {
      std::string output;
      wine.RunTool({"reg", "delete", kX11DriverKey, "/v", "UseTakeFocus", "/f"}, output);
    }
  }

  void StartGame() {
    ASSERT_TRUE(game_.Start(test::WineRuntime::Here().Launch({}))) << game_.error();
    pid_ = game_.pid();
  }

  // Puts the game's window in front, as a player clicks it, and gives the modifier the time
  // to attach (once a second) and to switch its hotkeys on with the game in front.
  void FocusGame() {
    std::optional<WindowHandle> window;
    ASSERT_TRUE(WaitFor(
        [&] {
          for (const WindowEntry& entry : platform_.desktop->VisibleWindows()) {
            if (entry.processId == static_cast<uint32_t>(pid_) && entry.title == kGameTitle) {
              window = entry.window;
            }
          }
          return window.has_value();
        },
        10s))
        << "the game's window did not show";
    windows_->Raise(static_cast<uint32_t>(*window));
    windows_->Focus(static_cast<uint32_t>(*window));
    std::this_thread::sleep_for(5s);
  }

  // The modifier's window, once it shows.
  std::optional<WindowHandle> ModifierWindow() {
    std::optional<WindowHandle> window;
    WaitFor(
        [&] {
          for (const WindowEntry& entry : platform_.desktop->VisibleWindows()) {
            if (entry.title == kModifierTitle) {
              window = entry.window;
            }
          }
          return window.has_value();
        },
        30s);
    return window;
  }

  // Puts the modifier's own window in front, as a player clicks it, to type into it.
  void FocusModifier() {
    const std::optional<WindowHandle> window = ModifierWindow();
    ASSERT_TRUE(window) << "the modifier's window did not show";
    windows_->Raise(static_cast<uint32_t>(*window));
    windows_->Focus(static_cast<uint32_t>(*window));
    std::this_thread::sleep_for(1s);
  }

  // Presses a key `times` times, as a player walks through the window's controls.
  void PressTimes(std::initializer_list<test::XTestHands::KeySymbol> keys, int times) {
    for (int i = 0; i < times; ++i) {
      Press(keys);
    }
  }

  // The 32-bit registry value the prefix's own reg reads, as its output; empty when reg finds
  // no such value.
  std::string RegistryValue(const char* key, const char* value) {
    std::string output;
    const int status =
        test::WineRuntime::Here().RunTool({"reg", "query", key, "/v", value, "/reg:32"}, output);
    return status == 0 ? output : std::string();
  }

  void Press(std::initializer_list<test::XTestHands::KeySymbol> keys) {
    const std::vector<test::XTestHands::KeySymbol> held(keys);
    for (auto key : held) {
      hands_.Press(key);
    }
    std::this_thread::sleep_for(100ms);
    for (auto it = held.rbegin(); it != held.rend(); ++it) {
      hands_.Release(*it);
    }
    std::this_thread::sleep_for(100ms);
  }

  uint32_t U32(uint32_t address) const { return test::ReadU32(pid_, address).value_or(0xDEADBEEF); }
  int32_t I32(uint32_t address) const { return static_cast<int32_t>(U32(address)); }

  Platform platform_;
  std::unique_ptr<X11TestWindows> windows_;
  test::XTestHands hands_;
  ModifierProcess modifier_;
  test::SimProcess game_;
  pid_t pid_ = -1;
};

// The modifier started first shows its window under Wine and keeps running while a game starts,
// quits and another one starts.
TEST_F(ModifierExeE2ETest, RunsUnderWineWhileGamesStartAndQuit) {
  ASSERT_TRUE(modifier_.Start(test::WineRuntime::Here()));
  const auto modifierWindowShown = [&] {
    for (const WindowEntry& entry : platform_.desktop->VisibleWindows()) {
      if (entry.title == kModifierTitle) {
        return true;
      }
    }
    return false;
  };
  ASSERT_TRUE(WaitFor(modifierWindowShown, 30s)) << "the modifier's window did not show";
  for (int game = 0; game < 2; ++game) {
    ASSERT_NO_FATAL_FAILURE(StartGame());
    std::this_thread::sleep_for(3s);
    ASSERT_TRUE(game_.Terminate(SIGTERM, 10s).has_value() || !game_.running());
    std::this_thread::sleep_for(2s);
    EXPECT_TRUE(modifier_.running()) << "the modifier ended with game " << game;
  }
  EXPECT_TRUE(modifierWindowShown());
}

// The modifier started first attaches to the game: Alt+F1 holds the party's 精, Shift+4 fills
// the inventory within its 448 entries, Ctrl+E takes the map's items; then the game quits and a
// new one is taken over with the lock still on.
// The keys reach the modifier as they reach it on Windows: Wine keeps one key state for the
// desktop, which the game's window updates as it receives each key, and GetAsyncKeyState reads
// it in any program of the prefix; GetForegroundWindow names the game's window once it is
// shown (the window Wine last showed or activated is in front).
TEST_F(ModifierExeE2ETest, HotkeysOnTheGameAndANewGameAttachedAfterTheFirstQuits) {
  ASSERT_TRUE(modifier_.Start(test::WineRuntime::Here()));
  std::this_thread::sleep_for(2s);
  ASSERT_TRUE(modifier_.running()) << "the modifier ended at once";
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(FocusGame());

  // Alt+F1: 精 held at its maximum.
  const uint32_t maximum = U32(kParty + kJingMax);
  ASSERT_GT(maximum, 0u);
  ASSERT_NE(maximum, 0xDEADBEEFu);
  ASSERT_TRUE(test::WriteU32(pid_, kParty + kJing, 7));
  Press({XK_Alt_L, XK_F1});
  EXPECT_TRUE(WaitFor([&] { return U32(kParty + kJing) == maximum; }, 5s))
      << "精 is " << U32(kParty + kJing) << ", not " << maximum;
  ASSERT_TRUE(test::WriteU32(pid_, kParty + kJing, 7));
  EXPECT_TRUE(WaitFor([&] { return U32(kParty + kJing) == maximum; }, 3s));

  // Shift+4: the whole inventory, 448 entries of 99, in the move area.
  const uint32_t compendiumBefore = U32(kCompendium);
  Press({XK_Shift_L, XK_4});
  const uint32_t fullEnd = kInventoryMove + kInventoryCapacity * 12;
  ASSERT_TRUE(WaitFor([&] { return U32(kInventory + 4) == fullEnd; }, 5s));
  EXPECT_EQ(U32(kInventory), kInventoryMove);
  std::set<int32_t> held;
  for (uint32_t entry = 0; entry < kInventoryCapacity; ++entry) {
    const uint32_t at = kInventoryMove + 12 * entry;
    EXPECT_TRUE(held.insert(I32(at)).second) << "entry " << entry << " repeats";
    EXPECT_EQ(I32(at + 4), 99) << "entry " << entry;
  }
  EXPECT_EQ(U32(kCompendium), compendiumBefore);

  // Ctrl+E: every loose and hidden item of the map taken (state 1, both flags 1).
  std::vector<uint32_t> items;
  for (uint32_t i = 0; i <= 100; ++i) {
    const uint32_t record = kOutdoor + i * kObjectStride;
    const std::optional<uint8_t> kind = test::ReadU8(pid_, record + 0xa4);
    ASSERT_TRUE(kind.has_value()) << "map object " << i << " unreadable";
    if (*kind == kLooseItem || *kind == kHiddenItem) {
      items.push_back(record);
      ASSERT_TRUE(test::WriteU8(pid_, record, 0));
      ASSERT_TRUE(test::WriteU8(pid_, record + 1, 0));
    }
  }
  ASSERT_FALSE(items.empty()) << "the stand-in's map holds no items";
  Press({XK_Control_L, XK_e});
  const auto taken = [&](uint32_t record) {
    return test::ReadU8(pid_, record) == 1 && test::ReadU8(pid_, record + 1) == 0 &&
           test::ReadU8(pid_, record + 0x5d) == 1 && test::ReadU8(pid_, record + 0x5e) == 1;
  };
  EXPECT_TRUE(WaitFor([&] { return taken(items.front()) && taken(items.back()); }, 5s));
  for (uint32_t record : items) {
    EXPECT_TRUE(taken(record)) << "item record " << std::hex << record;
  }

  // The game quits; a new one starts and is attached, its 精 held by the lock still on.
  ASSERT_TRUE(game_.Terminate(SIGTERM, 10s).has_value() || !game_.running());
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(FocusGame());
  const uint32_t newMaximum = U32(kParty + kJingMax);
  ASSERT_GT(newMaximum, 0u);
  ASSERT_TRUE(test::WriteU32(pid_, kParty + kJing, 7));
  EXPECT_TRUE(WaitFor([&] { return U32(kParty + kJing) == newMaximum; }, 5s))
      << "the new game was not attached";
  EXPECT_TRUE(modifier_.running());
}

}  // namespace
}  // namespace vellmora

namespace vellmora {
namespace {

// The main menu's icon switch writes into the game's code, which the stand-in maps read-only as
// Wine maps a game's image; the registry buttons write the predecessor's movie switches into the
// prefix the modifier runs in. No hotkey reaches these controls: the player walks to them with
// the keyboard in the modifier's own window and presses Space.
TEST_F(ModifierExeE2ETest, MainMenuIconAndMovieButtonsPressedInTheModifiersWindow) {
  const int iconTabs = TabsToControl(kMiscPage, "选择框130");        // 主菜单图标
  const int moviesOnTabs = TabsToControl(kMiscPage, "超级按钮72");   // 动画全开
  const int moviesOffTabs = TabsToControl(kMiscPage, "超级按钮73");  // 动画全关
  ASSERT_GE(iconTabs, 0) << "Tab does not reach the main menu's icon switch";
  ASSERT_GE(moviesOnTabs, 0) << "Tab does not reach 动画全开";
  ASSERT_GE(moviesOffTabs, 0) << "Tab does not reach 动画全关";
  RecordProperty("tabs_to_controls", std::to_string(iconTabs) + " " + std::to_string(moviesOnTabs) +
                                         " " + std::to_string(moviesOffTabs));

  ASSERT_TRUE(modifier_.Start(test::WineRuntime::Here()));
  ASSERT_TRUE(ModifierWindow()) << "the modifier's window did not show";
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(FocusGame());
  ASSERT_EQ(PermissionsAt(pid_, kMainMenuIconFlag).substr(0, 3), "r-x")
      << "the game's code is writable";
  const auto before = test::ReadProcMem(pid_, kMainMenuIconFlag - 3, 8);
  ASSERT_TRUE(before);
  ASSERT_EQ(test::ReadU8(pid_, kMainMenuIconFlag), 1);
  std::string output;
  test::WineRuntime::Here().RunTool({"reg", "delete", kMovieKey, "/v", "MOVIE_A", "/reg:32", "/f"},
                                    output);
  ASSERT_EQ(RegistryValue(kMovieKey, "MOVIE_A"), "");

  // To the page 杂项修改, then to the icon switch.
  ASSERT_NO_FATAL_FAILURE(FocusModifier());
  PressTimes({XK_Control_L, XK_Tab}, kMiscPage);
  PressTimes({XK_Tab}, iconTabs);
  Press({XK_space});
  EXPECT_TRUE(WaitFor([&] { return test::ReadU8(pid_, kMainMenuIconFlag) == 0; }, 5s))
      << "the icon flag is " << int{test::ReadU8(pid_, kMainMenuIconFlag).value_or(0xEE)};
  Press({XK_space});
  EXPECT_TRUE(WaitFor([&] { return test::ReadU8(pid_, kMainMenuIconFlag) == 1; }, 5s));
  EXPECT_EQ(test::ReadProcMem(pid_, kMainMenuIconFlag - 3, 8), before);
  EXPECT_EQ(PermissionsAt(pid_, kMainMenuIconFlag).substr(0, 3), "r-x");

  // On to 动画全开, then 动画全关: the prefix's reg reads each value back.
  const auto walk = [&](int from, int to) {
    if (to >= from) {
      PressTimes({XK_Tab}, to - from);
    } else {
      PressTimes({XK_Shift_L, XK_Tab}, from - to);
    }
  };
  walk(iconTabs, moviesOnTabs);
  Press({XK_space});
  EXPECT_TRUE(WaitFor(
      [&] { return RegistryValue(kMovieKey, "MOVIE_A").find("0xffffffff") != std::string::npos; },
      10s))
      << RegistryValue(kMovieKey, "MOVIE_A");
  walk(moviesOnTabs, moviesOffTabs);
  Press({XK_space});
  EXPECT_TRUE(WaitFor(
      [&] {
        const std::string value = RegistryValue(kMovieKey, "MOVIE_A");
        return value.find("REG_DWORD") != std::string::npos &&
               value.find("0x0") != std::string::npos &&
               value.find("0xffffffff") == std::string::npos;
      },
      10s))
      << RegistryValue(kMovieKey, "MOVIE_A");
  EXPECT_TRUE(game_.running()) << "the game ended: " << game_.output();
  EXPECT_TRUE(modifier_.running());
}

}  // namespace
}  // namespace vellmora
