// The modifier against a real Windows program run by Wine: a window of the game's class and
// title, which Wine shows to X11 with the class "qrx7a.exe", and the game's version text and
// first party member at the game's addresses. The modifier is started first, as a player
// starts it, and must attach and hold 精 with Alt+F1 pressed on the Wine window.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QThreadPool>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/AppContext.h"
#include "platform/SystemPlatform.h"
#include "program/MainWindow.h"
#include "tests/e2e/E2ESupport.h"
#include "tests/hotkeys/PlayerKeys.h"
#include "tests/support/ProcMem.h"
#include "tests/support/ResourceUse.h"

extern char** environ;

namespace vellmora {
namespace {

constexpr uint32_t kParty = 0xC0F160;
constexpr uint32_t kJingMax = 0x4;
constexpr uint32_t kJing = 0x154;
// A fresh Wine prefix takes most of a minute to set itself up.
constexpr int kWineStartMs = 180000;

using test::WaitUntil;

std::string ProgramOnPath(const char* name) {
  const char* path = std::getenv("PATH");
  std::string directories = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= directories.size()) {
    const size_t end = directories.find(':', start);
    const std::string directory =
        directories.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::filesystem::path candidate = std::filesystem::path(directory) / name;
    if (!directory.empty() && ::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    if (end == std::string::npos) {
      break;
    }
    start = end + 1;
  }
  return {};
}

std::string CommandName(pid_t pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

// The program under Wine, in a prefix of the build tree (kept between runs: making one is slow).
class WineProgram {
 public:
  bool Start(const std::string& wine, const std::string& program) {
    std::filesystem::create_directories(VELLMORA_WINE_PREFIX);
    std::vector<std::string> environment = {
        std::string("WINEPREFIX=") + VELLMORA_WINE_PREFIX,
        "WINEDEBUG=-all",
        // No offer to download Mono or Gecko into a new prefix.
        "WINEDLLOVERRIDES=mscoree,mshtml=",
    };
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string_view text(*entry);
      if (!text.starts_with("WINEPREFIX=") && !text.starts_with("WINEDEBUG=") &&
          !text.starts_with("WINEDLLOVERRIDES=")) {
        environment.emplace_back(text);
      }
    }
    std::vector<char*> envp;
    for (std::string& entry : environment) {
      envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::string wineArgument = wine;
    std::string programArgument = program;
    char* argv[] = {wineArgument.data(), programArgument.data(), nullptr};
    return ::posix_spawn(&pid_, wine.c_str(), nullptr, nullptr, argv, envp.data()) == 0;
  }

  // Kills the program (the process Wine started, and the game's process when Wine made it
  // another) and reaps it; the prefix's server stays, so the next start is quick.
  void Kill(pid_t gameProcess = -1) {
    if (gameProcess > 0 && gameProcess != pid_) {
      ::kill(gameProcess, SIGKILL);
    }
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }
  ~WineProgram() {
    Kill();
    // Ends the prefix's server and its helper processes.
    const std::string command =
        std::string("WINEPREFIX=") + VELLMORA_WINE_PREFIX + " wineserver -k >/dev/null 2>&1";
    [[maybe_unused]] const int ignored = std::system(command.c_str());
  }

 private:
  pid_t pid_ = -1;
};

// Why the Wine tests cannot run here, or nothing.
std::string MissingForWine(const std::string& wine) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    return "needs an X display (run under xvfb-run)";
  }
  if (wine.empty()) {
    return "Wine is not installed (Debian: wine, wine64): the Wine test did not run";
  }
  if (!std::filesystem::exists(VELLMORA_WINE_GAME)) {
    return "the Windows test program was not built (Debian: gcc-mingw-w64-x86-64): the Wine test "
           "did not run";
  }
  return {};
}

TEST(WineGameE2ETest, ModifierStartedFirstAttachesToTheWineGameAndHoldsJing) {
  const std::string wine = ProgramOnPath("wine");
  if (const std::string missing = MissingForWine(wine); !missing.empty()) {
    GTEST_SKIP() << missing;
  }

  AppContext context{CreateSystemPlatform()};
  MainWindow window{context};
  auto* status = window.findChild<QLabel*>(QStringLiteral("透明标签13"));
  ASSERT_TRUE(WaitUntil([&] { return status->text() == QStringLiteral("等待游戏运行"); }, 3000));

  WineProgram game;
  ASSERT_TRUE(game.Start(wine, VELLMORA_WINE_GAME));
  ASSERT_TRUE(WaitUntil([&] { return status->text() == QStringLiteral("VellmoraV1.2版运行中"); },
                        kWineStartMs))
      << "status: " << status->text().toStdString();
  const pid_t pid = context.session.TargetPid;
  EXPECT_EQ(CommandName(pid), "qrx7a.exe");
  const std::vector<WindowEntry> windows = context.discovery.ListVisibleWindows();
  const auto gameWindow = std::find_if(windows.begin(), windows.end(), [&](const WindowEntry& w) {
    return w.processId == static_cast<uint32_t>(pid);
  });
  ASSERT_NE(gameWindow, windows.end());
  EXPECT_EQ(gameWindow->className, "qrx7a.exe");
  EXPECT_EQ(gameWindow->title, "QRX7A--NORVANTA.sh");

  const auto jing = [&] { return test::ReadU32(pid, kParty + kJing).value_or(0); };
  const uint32_t maximum = test::ReadU32(pid, kParty + kJingMax).value_or(0);
  ASSERT_GT(maximum, 0u);
  ASSERT_LT(jing(), maximum);

  test::PlayerKeys keys;
  ASSERT_TRUE(keys.ready());
  ASSERT_TRUE(keys.FocusGame(context)) << "the hotkeys did not come on with the Wine game in front";
  keys.Press({XK_Alt_L, XK_F1});
  EXPECT_TRUE(window.findChild<QCheckBox*>(QStringLiteral("选择框98"))->isChecked());
  EXPECT_TRUE(WaitUntil([&] { return jing() == maximum; }, 3000));
  // The game loses 精; the lock puts it back.
  ASSERT_TRUE(test::WriteU32(pid, kParty + kJing, 7));
  EXPECT_TRUE(WaitUntil([&] { return jing() == maximum; }, 3000));
}

// The Wine game started and killed again and again: each one is attached and let go, and the
// modifier's open files, X resources and heap do not grow with the cycles.
TEST(WineGameE2ETest, WineGameStartedAndKilledAgainAndAgainLeavesNothingBehind) {
  const std::string wine = ProgramOnPath("wine");
  if (const std::string missing = MissingForWine(wine); !missing.empty()) {
    GTEST_SKIP() << missing;
  }
  bool valid = false;
  const int requested = qEnvironmentVariableIntValue("VELLMORA_WINE_CYCLES", &valid);
  const int cycles = valid && requested > 0 ? requested : 30;
  constexpr int kWarmUpCycles = 5;
  // The samples compared are taken at rest: the clips of the switch sounds ended (their
  // thread holds the sound device while it plays) and Qt's pooled threads gone (each holds a
  // file until it expires).
  constexpr int kSoundsEndMs = 2000;
  const auto sampleAtRest = [] {
    test::RunFor(kSoundsEndMs);
    QThreadPool::globalInstance()->waitForDone();
    return test::SampleOwnResourceUse();
  };
  constexpr int64_t kHeapBoundBytes = 256 * 1024;

  AppContext context{CreateSystemPlatform()};
  MainWindow window{context};
  auto* status = window.findChild<QLabel*>(QStringLiteral("透明标签13"));
  ASSERT_TRUE(WaitUntil([&] { return status->text() == QStringLiteral("等待游戏运行"); }, 3000));
  WineProgram game;
  test::ResourceUse first;
  QElapsedTimer run;
  run.start();
  for (int cycle = 0; cycle < cycles; ++cycle) {
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    ASSERT_TRUE(game.Start(wine, VELLMORA_WINE_GAME));
    ASSERT_TRUE(WaitUntil(
        [&] {
          return status->text() == QStringLiteral("VellmoraV1.2版运行中") &&
                 CommandName(context.session.TargetPid) == "qrx7a.exe";
        },
        kWineStartMs))
        << "status: " << status->text().toStdString();
    game.Kill(context.session.TargetPid);
    ASSERT_TRUE(WaitUntil([&] { return status->text() == QStringLiteral("等待游戏运行"); },
                          MainWindow::kAttachPeriodMs * 5))
        << "status: " << status->text().toStdString();
    if (cycle + 1 == std::min(kWarmUpCycles, cycles)) {
      first = sampleAtRest();
      run.restart();
    }
  }
  const test::ResourceUse last = sampleAtRest();
  std::printf(
      "WineGameE2ETest: %d Wine games attached and let go, %.1f s a cycle after the first %d; "
      "files %d -> %d, X resources %lld -> %lld, heap in use %+lld bytes, resident %+lld KiB\n",
      cycles, run.elapsed() / 1000.0 / std::max(1, cycles - kWarmUpCycles), kWarmUpCycles,
      first.openFiles, last.openFiles, static_cast<long long>(first.x11Resources),
      static_cast<long long>(last.x11Resources),
      static_cast<long long>(last.heapInUseBytes - first.heapInUseBytes),
      static_cast<long long>(last.residentKiB - first.residentKiB));
  EXPECT_EQ(last.openFiles, first.openFiles);
  EXPECT_EQ(last.x11Resources, first.x11Resources);
  EXPECT_LE(last.heapInUseBytes - first.heapInUseBytes, kHeapBoundBytes);
}

}  // namespace
}  // namespace vellmora

int main(int argc, char* argv[]) {
  return vellmora::test::RunOffscreenTests(argc, argv);
}
