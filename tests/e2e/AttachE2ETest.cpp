// SPDX-License-Identifier: GPL-3.0-or-later
// The modifier's attach path on the real Linux backend against vellmora-sim on a
// display: discovery through X11, memory through process_vm_readv/writev, every effect
// checked with an independent reader of /proc/PID/mem.

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QThread>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/AppContext.h"
#include "platform/SystemPlatform.h"
#include "program/MainWindow.h"
#include "tests/e2e/E2ESupport.h"
#include "tests/support/ProcMem.h"
#include "tests/support/SimProcess.h"

namespace vellmora {
namespace {

constexpr uint32_t kVersionTextAddr = 0x604268;
constexpr uint32_t kLeaderSlotPointerAddr = 0xC01CDC;
constexpr uint32_t kPlayTimeAddr = 0xC01D10;
constexpr uint32_t kPartyAddr = 0xC0F160;
constexpr uint32_t kGameModeAddr = 0xF7D71C;
constexpr const char* kPermissionChildVariable = "VELLMORA_PERMISSION_CHILD_PID";

test::SimLaunch Headless() {
  test::SimLaunch launch;
  launch.headless = true;
  return launch;
}

test::SimLaunch WithArguments(std::vector<std::string> arguments) {
  test::SimLaunch launch;
  launch.arguments = std::move(arguments);
  return launch;
}

using test::WaitUntil;

class AttachE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
      GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    }
  }

  AppContext context_{CreateSystemPlatform()};
  TargetMemory& memory_ = context_.memory;
  Session& session_ = context_.session;
};

class AttachedWindow {
 public:
  explicit AttachedWindow(AppContext& context) : window_(context) {}
  QString status() const {
    return window_.findChild<QLabel*>(QStringLiteral("透明标签13"))->text();
  }
  QList<int> refreshPeriods() {
    RefreshTimers& t = window_.refreshTimers();
    return {t.attributes().period(), t.roster().period(), t.battle().period(), t.misc().period()};
  }
  bool WaitForStatus(const QString& text, int timeoutMs = 3000) {
    return WaitUntil([&] { return status() == text; }, timeoutMs);
  }

 private:
  MainWindow window_;
};

TEST_F(AttachE2ETest, WindowFollowsTheStandInThroughStartExitAndRestart) {
  AttachedWindow window(context_);
  ASSERT_TRUE(window.WaitForStatus(QStringLiteral("等待游戏运行")));
  EXPECT_EQ(window.refreshPeriods(), (QList<int>{0, 0, 0, 0}));

  test::SimProcess sim;
  ASSERT_TRUE(sim.Start()) << sim.error();
  ASSERT_TRUE(window.WaitForStatus(QStringLiteral("VellmoraV1.2版运行中")));
  EXPECT_EQ(window.refreshPeriods(), (QList<int>{1000, 1000, 1000, 1000}));
  EXPECT_EQ(session_.TargetPid, sim.pid());
  const auto leaderPointer = test::ReadU32(sim.pid(), kLeaderSlotPointerAddr);
  ASSERT_TRUE(leaderPointer);
  EXPECT_EQ(session_.addresses.LeaderSlotAddr, *leaderPointer + 0x17c);

  sim.Kill();
  ASSERT_TRUE(window.WaitForStatus(QStringLiteral("等待游戏运行")));
  EXPECT_EQ(window.refreshPeriods(), (QList<int>{0, 0, 0, 0}));

  test::SimProcess restarted;
  ASSERT_TRUE(restarted.Start()) << restarted.error();
  ASSERT_NE(restarted.pid(), sim.pid());
  // The restarted game keeps its leader slot elsewhere: the monitor must read it anew.
  const uint32_t movedPointer = *test::ReadU32(restarted.pid(), kLeaderSlotPointerAddr) + 0x40;
  ASSERT_TRUE(test::WriteU32(restarted.pid(), kLeaderSlotPointerAddr, movedPointer));
  ASSERT_TRUE(window.WaitForStatus(QStringLiteral("VellmoraV1.2版运行中")));
  EXPECT_EQ(session_.TargetPid, restarted.pid());
  EXPECT_TRUE(
      WaitUntil([&] { return session_.addresses.LeaderSlotAddr == movedPointer + 0x17c; }, 3000));
}

// A player keeps the modifier open and starts, quits and starts the game again, sometimes under
// Wine (where the window's class is the program's file name): every start is attached to.
TEST_F(AttachE2ETest, GameStartedAfterTheModifierIsAttachedEveryTime) {
  AttachedWindow window(context_);
  ASSERT_TRUE(window.WaitForStatus(QStringLiteral("等待游戏运行")));
  for (int start = 0; start < 6; ++start) {
    SCOPED_TRACE(start);
    const bool underWine = start % 2 == 1;
    test::SimProcess sim;
    ASSERT_TRUE(sim.Start(
        WithArguments(underWine ? std::vector<std::string>{"--wine"} : std::vector<std::string>{})))
        << sim.error();
    ASSERT_TRUE(window.WaitForStatus(QStringLiteral("VellmoraV1.2版运行中")))
        << "status: " << window.status().toStdString();
    EXPECT_EQ(session_.TargetPid, sim.pid());
    EXPECT_EQ(window.refreshPeriods(), (QList<int>{1000, 1000, 1000, 1000}));
    sim.Kill();
    ASSERT_TRUE(window.WaitForStatus(QStringLiteral("等待游戏运行")));
  }
}

TEST_F(AttachE2ETest, AnotherVersionIsReported) {
  test::SimProcess sim;
  ASSERT_TRUE(sim.Start(WithArguments({"--version-text", "QRX7A v1.1"}))) << sim.error();
  AttachedWindow window(context_);
  ASSERT_TRUE(window.WaitForStatus(QStringLiteral("未知版本游戏运行中不能修改")));
  EXPECT_EQ(window.refreshPeriods(), (QList<int>{0, 0, 0, 0}));
  EXPECT_EQ(session_.TargetPid, sim.pid());
}

TEST_F(AttachE2ETest, PrimitivesReadAndWriteTheStandInsMemory) {
  test::SimProcess sim;
  ASSERT_TRUE(sim.Start(Headless())) << sim.error();
  const int32_t pid = sim.pid();

  EXPECT_EQ(memory_.ReadTextToRegionEnd(pid, kVersionTextAddr), QStringLiteral("QRX7A v1.2"));
  EXPECT_EQ(static_cast<uint32_t>(memory_.ReadInt32(pid, kLeaderSlotPointerAddr)),
            *test::ReadU32(pid, kLeaderSlotPointerAddr));

  // Written by the modifier, seen by an independent reader.
  constexpr uint32_t kField = kPartyAddr + 0x5f4 * 2 + 0x40;
  ASSERT_TRUE(memory_.WriteInt32(pid, kField, 0x12345678));
  EXPECT_EQ(test::ReadU32(pid, kField), 0x12345678u);
  ASSERT_TRUE(memory_.WriteInt16(pid, kField, 70000));
  EXPECT_EQ(test::ReadU32(pid, kField), 0x12341170u);
  ASSERT_TRUE(memory_.WriteByte(pid, kField + 3, 0x1FF));
  EXPECT_EQ(test::ReadU32(pid, kField), 0xFF341170u);
  ASSERT_TRUE(memory_.WriteDouble(pid, kPlayTimeAddr + 0x1000, 12.5));
  EXPECT_EQ(test::ReadDouble(pid, kPlayTimeAddr + 0x1000), 12.5);
  ASSERT_TRUE(memory_.WriteText(pid, kField, QStringLiteral("沐川")));
  EXPECT_EQ(test::ReadCString(pid, kField, 16), std::string("\xE3\xE5\xB4\xA8"));

  // Written independently, read by the modifier through the resolved address table.
  Session game;
  game.TargetPid = pid;
  game.addresses.Resolve(memory_, pid);
  ASSERT_TRUE(test::WriteU32(pid, kGameModeAddr, 5));
  EXPECT_TRUE(IsInBattle(memory_, game));
  ASSERT_TRUE(test::WriteU32(pid, kGameModeAddr, 1));
  EXPECT_FALSE(IsInBattle(memory_, game));
  EXPECT_GT(memory_.ReadDouble(pid, kPlayTimeAddr), 0.0);

  // Unmapped addresses and a process that has gone give the failure values.
  EXPECT_EQ(memory_.ReadInt32(pid, 0x1000), -1);
  EXPECT_FALSE(memory_.WriteInt32(pid, 0x1000, 1));
  EXPECT_EQ(memory_.ReadTextToRegionEnd(pid, 0x1000), QString());
  sim.Kill();
  EXPECT_EQ(memory_.ReadInt32(pid, kLeaderSlotPointerAddr), -1);
  EXPECT_EQ(memory_.ReadByte(pid, kVersionTextAddr), 0);
  EXPECT_EQ(memory_.ReadTextToRegionEnd(pid, kVersionTextAddr), QString());
  EXPECT_FALSE(memory_.WriteInt32(pid, kField, 1));
}

// Runs this test program again as the unprivileged user, against a stand-in that root
// owns: the system refuses to let it read the game, and the status says so.
TEST_F(AttachE2ETest, ForeignUsersGameShowsThePermissionStatus) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "needs root to start the stand-in as another user than the modifier";
  }
  test::SimProcess sim;
  ASSERT_TRUE(sim.Start()) << sim.error();

  // Everything the child needs is prepared first: after fork it only drops its
  // privileges and starts this program again.
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) {
    const std::string_view text(*entry);
    if (!text.starts_with("XAUTHORITY=")) {
      environment.emplace_back(text);  // root's cookie file is unreadable; the display is -ac
    }
  }
  environment.push_back(std::string(kPermissionChildVariable) + "=" + std::to_string(sim.pid()));
  std::vector<char*> envp;
  for (std::string& entry : environment) {
    envp.push_back(entry.data());
  }
  envp.push_back(nullptr);
  // The unprivileged user may not reach the build folder (a clone under root's home):
  // it runs a copy of this program from a folder of its own.
  namespace fs = std::filesystem;
  const fs::path copyFolder =
      fs::temp_directory_path() / ("vellmora-permission-" + std::to_string(getpid()));
  fs::create_directories(copyFolder);
  const fs::path copy = copyFolder / "AttachE2ETest";
  fs::copy_file(fs::read_symlink("/proc/self/exe"), copy, fs::copy_options::overwrite_existing);
  fs::permissions(copyFolder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  const std::string self = copy.string();
  std::string filter = "--gtest_filter=AttachE2ETest.PermissionChildSeesRefusal";
  std::array<char*, 3> argv{const_cast<char*>(self.c_str()), filter.data(), nullptr};

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (chdir("/") != 0 || setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) {
      _exit(90);
    }
    execve(self.c_str(), argv.data(), envp.data());
    _exit(91);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  fs::remove_all(copyFolder);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 90) << "could not become the unprivileged user";
  EXPECT_NE(WEXITSTATUS(status), 91) << "the unprivileged user cannot run the test program";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the unprivileged modifier did not show the permission "
                                       "status (see its output above)";
}

TEST_F(AttachE2ETest, PermissionChildSeesRefusal) {
  const QByteArray simPid = qgetenv(kPermissionChildVariable);
  if (simPid.isEmpty()) {
    GTEST_SKIP() << "runs only as the unprivileged half of the permission test";
  }
  ASSERT_NE(geteuid(), 0u);
  AttachedWindow window(context_);
  ASSERT_TRUE(window.WaitForStatus(QStringLiteral("无权限读写游戏内存"), 5000))
      << window.status().toStdString();
  EXPECT_EQ(session_.TargetPid, simPid.toInt());
  EXPECT_EQ(window.refreshPeriods(), (QList<int>{0, 0, 0, 0}));
}

}  // namespace
}  // namespace vellmora

int main(int argc, char* argv[]) {
  return vellmora::test::RunOffscreenTests(argc, argv);
}
