// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/LinuxDesktop.h"
#include "platform/linux/keyboard/LinuxKeyboard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "X11TestWindows.h"

namespace vellmora {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTestProgramName = "vellmora_linux_platform_test";

const ProcessEntry* FindProcess(const std::vector<ProcessEntry>& processes, uint32_t pid) {
  const auto it = std::find_if(processes.begin(), processes.end(),
                               [pid](const ProcessEntry& entry) { return entry.processId == pid; });
  return it == processes.end() ? nullptr : &*it;
}

const WindowEntry* FindWindow(const std::vector<WindowEntry>& windows, uint32_t window) {
  const auto it = std::find_if(windows.begin(), windows.end(), [window](const WindowEntry& entry) {
    return entry.window == window;
  });
  return it == windows.end() ? nullptr : &*it;
}

// The windows of `ours` in the order the list shows them.
std::vector<uint32_t> OrderAmong(const std::vector<WindowEntry>& windows,
                                 const std::vector<uint32_t>& ours) {
  std::vector<uint32_t> order;
  for (const WindowEntry& entry : windows) {
    if (std::find(ours.begin(), ours.end(), entry.window) != ours.end()) {
      order.push_back(entry.window);
    }
  }
  return order;
}

// ---- processes --------------------------------------------------------------

TEST(LinuxDesktopProcesses, ListsEveryProcessOnceWithThisTestUnderItsFileName) {
  LinuxDesktop desktop;
  const std::vector<ProcessEntry> processes = desktop.Processes();
  const ProcessEntry* self = FindProcess(processes, static_cast<uint32_t>(::getpid()));
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(self->fileName, kTestProgramName);
  EXPECT_EQ(FindProcess(processes, 0), nullptr);
  std::set<uint32_t> ids;
  for (const ProcessEntry& entry : processes) {
    EXPECT_TRUE(ids.insert(entry.processId).second) << "listed twice: " << entry.processId;
    EXPECT_FALSE(entry.fileName.empty()) << "process " << entry.processId;
  }
}

// A copy of a harmless program under a Wine loader's file name, started with a
// Windows path as its first argument, as Wine starts a game.
TEST(LinuxDesktopProcesses, ProgramRunByAWineLoaderIsListedUnderItsWindowsName) {
  const fs::path directory =
      fs::temp_directory_path() / ("vellmora-wine-" + std::to_string(::getpid()));
  fs::create_directories(directory);
  const fs::path loader = directory / "wine64-preloader";
  fs::copy_file("/bin/sleep", loader, fs::copy_options::overwrite_existing);
  const char* const argvZero = "Z:\\games\\vellmora\\Game.exe";

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const char* argv[] = {argvZero, "30", nullptr};
    ::execv(loader.c_str(), const_cast<char* const*>(argv));
    ::_exit(127);
  }
  // Until exec has replaced the forked copy, the child still runs this test binary; the kernel
  // switches the exe link before it sets the new command line, so wait for the command line.
  const fs::path cmdline = fs::path("/proc") / std::to_string(child) / "cmdline";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  const auto commandLine = [&cmdline] {
    std::ifstream file(cmdline, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  };
  while (!commandLine().starts_with(argvZero) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  LinuxDesktop desktop;
  const std::vector<ProcessEntry> processes = desktop.Processes();
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  fs::remove_all(directory);

  const ProcessEntry* entry = FindProcess(processes, static_cast<uint32_t>(child));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->fileName, "Game.exe");
}

TEST(LinuxDesktopWithoutDisplay, WindowQueriesAnswerNothingAndProcessesStillWork) {
  LinuxDesktop desktop("unix:4095");  // no server listens there
  EXPECT_FALSE(desktop.hasDisplay());
  EXPECT_TRUE(desktop.VisibleWindows().empty());
  EXPECT_EQ(desktop.ForegroundWindow(), 0u);
  EXPECT_EQ(desktop.WindowProcessId(0x200001), 0u);
  EXPECT_NE(FindProcess(desktop.Processes(), static_cast<uint32_t>(::getpid())), nullptr);
}

// ---- a display that comes later ---------------------------------------------

// An X server of this test's own on a display number nobody uses.
class OwnXServer {
 public:
  ~OwnXServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  static std::string FreeDisplay() {
    for (int number = 180 + ::getpid() % 400;; ++number) {
      if (!fs::exists("/tmp/.X" + std::to_string(number) + "-lock")) {
        return ":" + std::to_string(number);
      }
    }
  }
  bool Start(const std::string& display) {
    pid_ = ::fork();
    if (pid_ == 0) {
      const int devNull = ::open("/dev/null", O_WRONLY);
      ::dup2(devNull, STDOUT_FILENO);
      ::dup2(devNull, STDERR_FILENO);
      ::execlp("Xvfb", "Xvfb", display.c_str(), "-nolisten", "tcp", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    return pid_ > 0;
  }

 private:
  pid_t pid_ = -1;
};

// The modifier may start before the X server answers (or while it resets after its last
// client left): it must find the windows once the server is there instead of never.
TEST(LinuxDesktopLateDisplay, ConnectsOnceTheServerAnswers) {
  if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "needs Xvfb";
  }
  const std::string display = OwnXServer::FreeDisplay();
  OwnXServer server;  // outlives every connection to it
  LinuxDesktop desktop(display.c_str());
  EXPECT_TRUE(desktop.VisibleWindows().empty());

  ASSERT_TRUE(server.Start(display));
  std::unique_ptr<X11TestWindows> windows;
  for (int attempt = 0; attempt < 100 && !windows; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    windows = X11TestWindows::Connect(display.c_str());
  }
  ASSERT_NE(windows, nullptr) << "Xvfb did not come up on " << display;
  const uint32_t window = windows->Create();
  windows->SetClass(window, "late", "Vellmora-Test-Late");
  ASSERT_TRUE(windows->MapAndWait(window));

  bool found = false;
  for (int attempt = 0; attempt < 60 && !found; ++attempt) {
    found = FindWindow(desktop.VisibleWindows(), window) != nullptr;
    if (!found) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  EXPECT_TRUE(found) << "the desktop never connected to the display that came later";
}

// The same for the keyboard: its keys read as up until the display answers, then for real.
TEST(LinuxKeyboardLateDisplay, ConnectsOnceTheServerAnswers) {
  if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "needs Xvfb";
  }
  const std::string display = OwnXServer::FreeDisplay();
  OwnXServer server;  // outlives every connection to it
  LinuxKeyboard keyboard(display.c_str());
  EXPECT_FALSE(keyboard.hasDisplay());
  EXPECT_TRUE(keyboard.ReadKeyStates().none());

  ASSERT_TRUE(server.Start(display));
  for (int attempt = 0; attempt < 100 && !keyboard.hasDisplay(); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    keyboard.ReadKeyStates();
  }
  EXPECT_TRUE(keyboard.hasDisplay()) << "the keyboard never connected to " << display;
}

// ---- windows (needs an X server) -------------------------------------------

class LinuxDesktopX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) {
      GTEST_SKIP() << "needs an X server (DISPLAY is not set)";
    }
    windows_ = X11TestWindows::Connect();
    ASSERT_NE(windows_, nullptr) << "DISPLAY is set but no X server answers";
    ASSERT_TRUE(desktop_.hasDisplay());
  }

  // A top-level window with class and UTF-8 title, mapped.
  uint32_t MappedWindow(std::string_view className, std::string_view title) {
    const uint32_t window = windows_->Create();
    windows_->SetClass(window, "vellmora-test", className);
    windows_->SetUtf8Title(window, title);
    EXPECT_TRUE(windows_->MapAndWait(window));
    return window;
  }

  void SkipUnderAWindowManager() {
    if (windows_->WindowManagerRunning()) {
      GTEST_SKIP() << "a window manager decides focus and stacking here";
    }
  }

  const uint32_t ownPid_ = static_cast<uint32_t>(::getpid());
  LinuxDesktop desktop_;
  std::unique_ptr<X11TestWindows> windows_;
};

TEST_F(LinuxDesktopX11, ListsViewableWindowsWithClassTitleAndOwner) {
  const uint32_t plain = MappedWindow("Vellmora-Test-Plain", "维尔摩拉 测试窗口");
  // The X server knows who made the window; what the client declares is the fallback only.
  windows_->SetDeclaredPid(plain, 1);

  std::string longTitle = "A";
  for (int i = 0; i < 100; ++i) {
    longTitle += "维";  // three bytes each
  }
  const std::string longClass(300, 'L');
  const uint32_t longTexts = MappedWindow(longClass, longTitle);

  const uint32_t legacy = windows_->Create();
  windows_->SetClass(legacy, "legacy", "Vellmora-Test-Legacy");
  windows_->SetLatin1Name(legacy, "Caf\xE9");
  ASSERT_TRUE(windows_->MapAndWait(legacy));

  const uint32_t neverMapped = windows_->Create();
  windows_->SetClass(neverMapped, "hidden", "Vellmora-Test-Hidden");
  const uint32_t unmapped = MappedWindow("Vellmora-Test-Unmapped", "gone from view");
  windows_->Unmap(unmapped);

  const std::vector<WindowEntry> visible = desktop_.VisibleWindows();
  struct Expected {
    uint32_t window;
    std::string className;
    std::string title;
  };
  const Expected expectations[] = {
      {plain, "Vellmora-Test-Plain", "维尔摩拉 测试窗口"},
      {longTexts, std::string(255, 'L'), longTitle.substr(0, 1 + 84 * 3)},
      {legacy, "Vellmora-Test-Legacy", "Café"},
  };
  for (const Expected& expected : expectations) {
    SCOPED_TRACE(expected.className);
    const WindowEntry* entry = FindWindow(visible, expected.window);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->className, expected.className);
    EXPECT_EQ(entry->title, expected.title);
    EXPECT_EQ(entry->processId, ownPid_);
    EXPECT_EQ(desktop_.WindowProcessId(expected.window), ownPid_);
  }
  EXPECT_EQ(FindWindow(visible, neverMapped), nullptr);
  EXPECT_EQ(FindWindow(visible, unmapped), nullptr);
}

// WM_STATE values (ICCCM).
constexpr long kWithdrawnState = 0;
constexpr long kNormalState = 1;
constexpr long kIconicState = 3;

// A window manager minimises a window by unmapping it (and its frame) and setting its
// WM_STATE to IconicState; such a window is still visible in the Windows sense.
TEST_F(LinuxDesktopX11, MinimisedWindowsStayListedWithdrawnOnesDoNot) {
  SkipUnderAWindowManager();
  const uint32_t minimised = MappedWindow("Vellmora-Test-Minimised", "minimised");
  windows_->Unmap(minimised);
  windows_->SetWmState(minimised, kIconicState);

  const uint32_t withdrawn = MappedWindow("Vellmora-Test-Withdrawn", "withdrawn");
  windows_->Unmap(withdrawn);
  windows_->SetWmState(withdrawn, kWithdrawnState);

  const uint32_t frame = windows_->Create();
  const uint32_t client = windows_->Create(frame);
  windows_->SetClass(client, "framed", "Vellmora-Test-Framed-Minimised");
  windows_->SetUtf8Title(client, "framed and minimised");
  windows_->SetWmState(client, kIconicState);

  // Marked iconic but still shown: listed once, as a shown window.
  const uint32_t shownIconic = MappedWindow("Vellmora-Test-Shown", "shown");
  windows_->SetWmState(shownIconic, kIconicState);

  const std::vector<WindowEntry> visible = desktop_.VisibleWindows();
  const WindowEntry* entry = FindWindow(visible, minimised);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->className, "Vellmora-Test-Minimised");
  EXPECT_EQ(entry->processId, ownPid_);
  const WindowEntry* framed = FindWindow(visible, client);
  ASSERT_NE(framed, nullptr);
  EXPECT_EQ(framed->title, "framed and minimised");
  EXPECT_EQ(FindWindow(visible, frame), nullptr);
  EXPECT_EQ(FindWindow(visible, withdrawn), nullptr);
  EXPECT_EQ(std::count_if(visible.begin(), visible.end(),
                          [&](const WindowEntry& w) { return w.window == shownIconic; }),
            1);

  // Shown again: still listed; withdrawn: gone.
  windows_->SetWmState(minimised, kNormalState);
  ASSERT_TRUE(windows_->MapAndWait(minimised));
  EXPECT_NE(FindWindow(desktop_.VisibleWindows(), minimised), nullptr);
  windows_->Unmap(minimised);
  windows_->SetWmState(minimised, kWithdrawnState);
  EXPECT_EQ(FindWindow(desktop_.VisibleWindows(), minimised), nullptr);
}

TEST_F(LinuxDesktopX11, TopOfTheStackComesFirst) {
  SkipUnderAWindowManager();
  const uint32_t a = MappedWindow("Vellmora-Test-A", "a");
  const uint32_t b = MappedWindow("Vellmora-Test-B", "b");
  const uint32_t c = MappedWindow("Vellmora-Test-C", "c");
  const std::vector<uint32_t> ours = {a, b, c};
  // A new window starts on top of its siblings.
  EXPECT_EQ(OrderAmong(desktop_.VisibleWindows(), ours), (std::vector<uint32_t>{c, b, a}));

  struct RaiseStep {
    uint32_t raised;
    std::vector<uint32_t> expected;
  };
  const RaiseStep steps[] = {{a, {a, c, b}}, {b, {b, a, c}}, {b, {b, a, c}}};
  for (const RaiseStep& step : steps) {
    SCOPED_TRACE(step.raised);
    windows_->Raise(step.raised);
    EXPECT_EQ(OrderAmong(desktop_.VisibleWindows(), ours), step.expected);
  }
}

// What a reparenting window manager builds: a frame without WM_CLASS holding
// decorations and, at some depth, the client window marked with WM_STATE.
TEST_F(LinuxDesktopX11, ClientInsideAFrameStandsForTheFrame) {
  SkipUnderAWindowManager();
  for (int depth : {1, 2, 3}) {
    SCOPED_TRACE(depth);
    const uint32_t frame = windows_->Create();
    windows_->Create(frame);  // a decoration beside the client
    uint32_t parent = frame;
    for (int level = 1; level < depth; ++level) {
      parent = windows_->Create(parent);
      ASSERT_TRUE(windows_->MapAndWait(parent));
    }
    const uint32_t client = windows_->Create(parent);
    windows_->SetClass(client, "framed", "Vellmora-Test-Framed");
    windows_->SetUtf8Title(client, "framed client");
    windows_->SetWmState(client);
    ASSERT_TRUE(windows_->MapAndWait(client));
    ASSERT_TRUE(windows_->MapAndWait(frame));

    const std::vector<WindowEntry> visible = desktop_.VisibleWindows();
    EXPECT_EQ(FindWindow(visible, frame), nullptr);
    const WindowEntry* entry = FindWindow(visible, client);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->className, "Vellmora-Test-Framed");
    EXPECT_EQ(entry->title, "framed client");
    EXPECT_EQ(entry->processId, ownPid_);

    windows_->Focus(client);
    EXPECT_EQ(desktop_.ForegroundWindow(), client);
    windows_->Destroy(frame);
  }
}

TEST_F(LinuxDesktopX11, BareFrameWithoutClientIsListedAsItself) {
  const uint32_t frame = windows_->Create();
  windows_->Create(frame);
  ASSERT_TRUE(windows_->MapAndWait(frame));

  const std::vector<WindowEntry> visible = desktop_.VisibleWindows();
  const WindowEntry* entry = FindWindow(visible, frame);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->className, "");
  EXPECT_EQ(entry->title, "");
  EXPECT_EQ(entry->processId, ownPid_);
}

TEST_F(LinuxDesktopX11, ForegroundFollowsTheActiveWindowOrElseTheFocus) {
  SkipUnderAWindowManager();
  const uint32_t a = MappedWindow("Vellmora-Test-A", "a");
  const uint32_t b = MappedWindow("Vellmora-Test-B", "b");
  const uint32_t insideB = windows_->Create(b);
  ASSERT_TRUE(windows_->MapAndWait(insideB));

  struct FocusStep {
    const char* what;
    uint32_t focus;
    uint32_t activeWindow;  // _NET_ACTIVE_WINDOW, 0 for none
    uint32_t expected;
  };
  const FocusStep steps[] = {
      {"focus on a top-level window", a, 0, a},
      {"focus inside a window gives its top-level", insideB, 0, b},
      {"active window property wins over the focus", insideB, a, a},
      {"no focus at all", 0, 0, 0},
  };
  for (const FocusStep& step : steps) {
    SCOPED_TRACE(step.what);
    windows_->Focus(step.focus);
    windows_->SetActiveWindow(step.activeWindow);
    EXPECT_EQ(desktop_.ForegroundWindow(), step.expected);
  }
}

TEST_F(LinuxDesktopX11, DestroyedWindowHasNoOwnerAndCrashesNothing) {
  const uint32_t window = MappedWindow("Vellmora-Test-Doomed", "doomed");
  windows_->Focus(window);
  ASSERT_EQ(desktop_.WindowProcessId(window), ownPid_);

  windows_->Destroy(window);
  EXPECT_EQ(desktop_.WindowProcessId(window), 0u);
  EXPECT_EQ(FindWindow(desktop_.VisibleWindows(), window), nullptr);
  EXPECT_NE(desktop_.ForegroundWindow(), window);
  EXPECT_EQ(desktop_.WindowProcessId(0), 0u);
}

// A mapped window made by a process of its own, so that its owner differs from
// this test's; the window goes when the process is ended.
class WindowOfAnotherProcess {
 public:
  WindowOfAnotherProcess(std::string_view className, std::string_view title) {
    int ends[2];
    if (::pipe(ends) != 0) {
      return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ends[0]);
      const std::unique_ptr<X11TestWindows> windows = X11TestWindows::Connect();
      uint32_t window = 0;
      if (windows) {
        window = windows->Create();
        windows->SetClass(window, "other", className);
        windows->SetUtf8Title(window, title);
        if (!windows->MapAndWait(window)) {
          window = 0;
        }
      }
      if (::write(ends[1], &window, sizeof window) == sizeof window && window != 0) {
        ::pause();
      }
      ::_exit(0);
    }
    ::close(ends[1]);
    if (pid_ > 0 && ::read(ends[0], &window_, sizeof window_) != sizeof window_) {
      window_ = 0;
    }
    ::close(ends[0]);
  }
  ~WindowOfAnotherProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  WindowOfAnotherProcess(const WindowOfAnotherProcess&) = delete;
  WindowOfAnotherProcess& operator=(const WindowOfAnotherProcess&) = delete;

  uint32_t window() const { return window_; }
  uint32_t pid() const { return static_cast<uint32_t>(pid_); }

 private:
  pid_t pid_ = -1;
  uint32_t window_ = 0;
};

// The queries ask about all windows at once and read the answers back in order: with many
// windows of every kind, some dropping out between one question and the next, each listed
// window must still carry its own class, title and owner, in stacking order.
TEST_F(LinuxDesktopX11, ManyWindowsOfEveryKindKeepTheirOwnTextsOwnersAndOrder) {
  SkipUnderAWindowManager();
  struct Listed {
    uint32_t window;
    std::string className;
    std::string title;
    uint32_t owner;
  };
  std::vector<Listed> listed;  // bottom of the stack first
  std::vector<uint32_t> unlisted;
  std::vector<std::unique_ptr<WindowOfAnotherProcess>> otherProcesses;
  enum Kind { kShown, kLatin1Named, kFramed, kMinimised, kNeverMapped, kWithdrawn, kOtherProcess };
  constexpr int kKinds = 7;
  for (int i = 0; i < 5 * kKinds; ++i) {
    const std::string className = "Vellmora-Test-Many-" + std::to_string(i);
    const std::string title = "窗口 " + std::to_string(i);
    switch (i % kKinds) {
      case kShown: {
        const uint32_t window = MappedWindow(className, title);
        windows_->SetDeclaredPid(window, 1);  // the server's answer wins
        listed.push_back({window, className, title, ownPid_});
        break;
      }
      case kLatin1Named: {
        const uint32_t window = windows_->Create();
        windows_->SetClass(window, "latin1", className);
        windows_->SetLatin1Name(window, "Caf\xE9 " + std::to_string(i));
        ASSERT_TRUE(windows_->MapAndWait(window));
        listed.push_back({window, className, "Café " + std::to_string(i), ownPid_});
        break;
      }
      case kFramed: {
        const uint32_t frame = windows_->Create();
        windows_->Create(frame);  // a decoration beside the client
        const uint32_t client = windows_->Create(frame);
        windows_->SetClass(client, "framed", className);
        windows_->SetUtf8Title(client, title);
        windows_->SetWmState(client);
        ASSERT_TRUE(windows_->MapAndWait(client));
        ASSERT_TRUE(windows_->MapAndWait(frame));
        listed.push_back({client, className, title, ownPid_});
        unlisted.push_back(frame);
        break;
      }
      case kMinimised: {
        const uint32_t window = MappedWindow(className, title);
        windows_->Unmap(window);
        windows_->SetWmState(window, kIconicState);
        listed.push_back({window, className, title, ownPid_});
        break;
      }
      case kNeverMapped: {
        const uint32_t window = windows_->Create();
        windows_->SetClass(window, "helper", className);
        windows_->SetUtf8Title(window, title);
        unlisted.push_back(window);
        break;
      }
      case kWithdrawn: {
        const uint32_t window = MappedWindow(className, title);
        windows_->Unmap(window);
        windows_->SetWmState(window, kWithdrawnState);
        unlisted.push_back(window);
        break;
      }
      case kOtherProcess: {
        auto other = std::make_unique<WindowOfAnotherProcess>(className, title);
        ASSERT_NE(other->window(), 0u) << "the other process made no window";
        listed.push_back({other->window(), className, title, other->pid()});
        otherProcesses.push_back(std::move(other));
        break;
      }
    }
  }

  const std::vector<WindowEntry> visible = desktop_.VisibleWindows();
  std::vector<uint32_t> expectedOrder;
  for (auto it = listed.rbegin(); it != listed.rend(); ++it) {
    expectedOrder.push_back(it->window);
  }
  std::vector<uint32_t> ours = expectedOrder;
  ours.insert(ours.end(), unlisted.begin(), unlisted.end());
  EXPECT_EQ(OrderAmong(visible, ours), expectedOrder);
  for (const Listed& expected : listed) {
    SCOPED_TRACE(expected.className);
    const WindowEntry* entry = FindWindow(visible, expected.window);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->className, expected.className);
    EXPECT_EQ(entry->title, expected.title);
    EXPECT_EQ(entry->processId, expected.owner);
    EXPECT_EQ(desktop_.WindowProcessId(expected.window), expected.owner);
  }
}

// Windows come and go while the tool lists them (a game's splash and loading windows, a
// window manager's frames). One destroyed between two of a query's rounds of questions
// drops out of the answer, and its X error reaches nobody: Xlib's default error handler
// would end the tool. The windows that stay are listed right every time.
TEST_F(LinuxDesktopX11, WindowsDestroyedWhileBeingListedDropOutQuietly) {
  SkipUnderAWindowManager();
  const uint32_t steady = MappedWindow("Vellmora-Test-Steady", "steady");
  std::atomic<bool> stop = false;
  std::atomic<int> cycles = 0;
  std::atomic<uint32_t> lastDestroyed = 0;
  std::thread churn([&] {
    const std::unique_ptr<X11TestWindows> churnWindows = X11TestWindows::Connect();
    while (churnWindows && !stop) {
      const uint32_t frame = churnWindows->Create();
      const uint32_t client = churnWindows->Create(frame);
      churnWindows->SetClass(client, "churn", "Vellmora-Test-Churn");
      churnWindows->SetUtf8Title(client, "here and gone");
      churnWindows->SetWmState(client);
      churnWindows->MapAndWait(client);
      churnWindows->MapAndWait(frame);
      churnWindows->SetActiveWindow(frame);
      churnWindows->Destroy(frame);
      lastDestroyed = client;
      ++cycles;
    }
  });
  int wrongListings = 0;
  for (int call = 0; call < 20000 && cycles < 200; ++call) {
    const std::vector<WindowEntry> visible = desktop_.VisibleWindows();
    const WindowEntry* entry = FindWindow(visible, steady);
    if (entry == nullptr || entry->className != "Vellmora-Test-Steady" ||
        entry->title != "steady" || entry->processId != ownPid_) {
      ++wrongListings;
    }
    desktop_.ForegroundWindow();
    desktop_.WindowProcessId(lastDestroyed);
  }
  stop = true;
  churn.join();
  EXPECT_EQ(wrongListings, 0);
  EXPECT_GE(cycles, 200) << "the windows did not come and go often enough";

  // The active window named by the window manager may itself be gone.
  windows_->SetActiveWindow(lastDestroyed);
  EXPECT_EQ(desktop_.ForegroundWindow(), 0u);
  EXPECT_EQ(desktop_.WindowProcessId(lastDestroyed), 0u);
  EXPECT_EQ(FindWindow(desktop_.VisibleWindows(), lastDestroyed), nullptr);
  windows_->SetActiveWindow(0);
}

}  // namespace
}  // namespace vellmora
