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
#include <QLabel>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/AppContext.h"
#include "app/MainWindow.h"
#include "platform/SystemPlatform.h"
#include "tests/e2e/E2ESupport.h"
#include "tests/hotkeys/PlayerKeys.h"
#include "tests/support/ProcMem.h"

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

  ~WineProgram() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    // Ends the prefix's server and its helper processes.
    const std::string command =
        std::string("WINEPREFIX=") + VELLMORA_WINE_PREFIX + " wineserver -k >/dev/null 2>&1";
    [[maybe_unused]] const int ignored = std::system(command.c_str());
  }

 private:
  pid_t pid_ = -1;
};

TEST(WineGameE2ETest, ModifierStartedFirstAttachesToTheWineGameAndHoldsJing) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    GTEST_SKIP() << "needs an X display (run under xvfb-run)";
  }
  const std::string wine = ProgramOnPath("wine");
  if (wine.empty()) {
    GTEST_SKIP() << "Wine is not installed (Debian: wine, wine64): the Wine test did not run";
  }
  if (!std::filesystem::exists(VELLMORA_WINE_GAME)) {
    GTEST_SKIP() << "the Windows test program was not built (Debian: gcc-mingw-w64-x86-64): "
                    "the Wine test did not run";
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

}  // namespace
}  // namespace vellmora

int main(int argc, char* argv[]) {
  return vellmora::test::RunOffscreenTests(argc, argv);
}
