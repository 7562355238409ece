// SPDX-License-Identifier: GPL-3.0-or-later
// The tool on a Wayland desktop: sway in its headless mode, the stand-in and the
// modifier as X11 programs of an ordinary user under sway's XWayland, the game
// focused with swaymsg and Alt+F1 typed as keys by wtype. wtype brings a keymap
// of its own, which XWayland takes over as it types: the modifier must follow
// it to hear the keys. The 精 lock is read back from the stand-in's memory.
//
// sway refuses to run as root: the test runs it, the stand-in and the modifier
// as the user vellmora-sway (created when missing) with a runtime directory of
// their own, and reads the game's memory itself as root.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ProcMem.h"
#include "tests/support/SimProcess.h"

namespace vellmora {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUser = "vellmora-sway";
constexpr const char* kX11Sockets = "/tmp/.X11-unix";

// The party's 精, written down again from the game's records.
constexpr uint32_t kParty = 0xC0F160;
constexpr uint32_t kJingMax = 0x4;
constexpr uint32_t kJing = 0x154;

int32_t ReadI32(pid_t pid, uint32_t address) {
  const auto value = test::ReadU32(pid, address);
  return value ? static_cast<int32_t>(*value) : INT32_MIN;
}

// Waits, sleeping between looks, until `condition` holds; false after `timeoutMs`.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs, int periodMs = 50) {
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    if (clock.elapsed() > timeoutMs) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(periodMs));
  }
  return true;
}

std::string Tail(const fs::path& file, size_t bytes = 1500) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  const std::string all = text.str();
  return all.size() > bytes ? all.substr(all.size() - bytes) : all;
}

// One process's state letter and process group from /proc/PID/stat; state 0 when it is gone.
struct ProcessStat {
  char state = 0;
  pid_t group = 0;
  std::string command;
};
ProcessStat StatOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const auto open = line.find('(');
  const auto close = line.rfind(')');
  ProcessStat result;
  if (open == std::string::npos || close == std::string::npos || close + 2 >= line.size()) {
    return result;
  }
  result.command = line.substr(open + 1, close - open - 1);
  std::istringstream rest(line.substr(close + 2));
  pid_t parent = 0;
  rest >> result.state >> parent >> result.group;
  return result;
}
// Gone, or dead and waiting to be reaped.
bool Ended(pid_t pid) {
  const char state = StatOf(pid).state;
  return state == 0 || state == 'Z' || state == 'X';
}
// The live processes of a process group.
std::vector<pid_t> GroupMembers(pid_t group) {
  std::vector<pid_t> members;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    const pid_t pid = std::stoi(name);
    if (StatOf(pid).group == group && !Ended(pid)) {
      members.push_back(pid);
    }
  }
  return members;
}

// A program run as the desktop's user in a process group of its own, so that it
// and everything it starts end together. Its output goes to a log file, or to
// a pipe the test reads.
class UserProcess {
 public:
  UserProcess() = default;
  UserProcess(const UserProcess&) = delete;
  UserProcess& operator=(const UserProcess&) = delete;
  ~UserProcess() { Stop(); }

  // runuser -u USER -- env -i ENVIRONMENT... PROGRAM ARGUMENTS...
  bool Start(const std::vector<std::string>& environment, const std::vector<std::string>& command,
             const fs::path& log, bool pipeOutput = false) {
    std::vector<std::string> argv = {"/usr/sbin/runuser", "-u", kUser, "--", "/usr/bin/env", "-i"};
    argv.insert(argv.end(), environment.begin(), environment.end());
    argv.insert(argv.end(), command.begin(), command.end());
    std::vector<char*> pointers;
    for (std::string& text : argv) {
      pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    const int logFd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    int pipeFds[2] = {-1, -1};
    if (logFd < 0 || (pipeOutput && pipe2(pipeFds, O_CLOEXEC) != 0)) {
      return false;
    }
    const pid_t child = fork();
    if (child == 0) {
      setpgid(0, 0);
      dup2(pipeOutput ? pipeFds[1] : logFd, STDOUT_FILENO);
      dup2(logFd, STDERR_FILENO);
      execv(pointers[0], pointers.data());
      _exit(127);
    }
    close(logFd);
    if (pipeOutput) {
      close(pipeFds[1]);
      output_ = pipeFds[0];
    }
    if (child < 0) {
      return false;
    }
    setpgid(child, child);
    group_ = child;
    return true;
  }

  bool running() {
    if (group_ <= 0) {
      return false;
    }
    int status = 0;
    if (waitpid(group_, &status, WNOHANG) == group_) {
      kill(-group_, SIGKILL);  // what it started goes too
      group_ = -1;
      return false;
    }
    return true;
  }

  // The first line of its output that starts with `prefix`, within `timeoutMs`.
  std::optional<std::string> LineStartingWith(const std::string& prefix, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (output_ >= 0 && clock.elapsed() < timeoutMs) {
      for (size_t end; (end = buffer_.find('\n')) != std::string::npos;) {
        const std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        if (line.rfind(prefix, 0) == 0) {
          return line;
        }
      }
      pollfd ready{output_, POLLIN, 0};
      if (poll(&ready, 1, 100) > 0) {
        char chunk[512];
        const ssize_t got = read(output_, chunk, sizeof(chunk));
        if (got <= 0) {
          return std::nullopt;
        }
        buffer_.append(chunk, static_cast<size_t>(got));
      }
    }
    return std::nullopt;
  }

  // SIGTERM to the whole group, SIGKILL after two seconds.
  // The process of the group whose command is `command`, 0 for none.
  pid_t Member(const std::string& command) const {
    for (const pid_t pid : group_ > 0 ? GroupMembers(group_) : std::vector<pid_t>{}) {
      if (StatOf(pid).command == command) {
        return pid;
      }
    }
    return 0;
  }

  // SIGTERM to the whole group, so that each program cleans up after itself (the
  // compositor its sockets), SIGKILL to what is left after five seconds.
  void Stop() {
    if (group_ > 0) {
      kill(-group_, SIGTERM);
      if (!WaitFor([&] { return GroupMembers(group_).empty(); }, 5000)) {
        kill(-group_, SIGKILL);
      }
      waitpid(group_, nullptr, 0);
      group_ = -1;
    }
    if (output_ >= 0) {
      close(output_);
      output_ = -1;
    }
  }

 private:
  pid_t group_ = -1;
  int output_ = -1;
  std::string buffer_;
};

std::set<std::string> X11Sockets() {
  std::set<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(kX11Sockets, error)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Runs a program as the desktop's user to its end; its output, nothing when it failed.
std::optional<QByteArray> RunAsUser(const QStringList& environment, const QStringList& command) {
  QProcess process;
  QStringList arguments{QStringLiteral("-u"), QString::fromUtf8(kUser), QStringLiteral("--"),
                        QStringLiteral("/usr/bin/env")};
  arguments += environment;
  arguments += command;
  process.start(QStringLiteral("/usr/sbin/runuser"), arguments);
  if (!process.waitForFinished(10000)) {
    process.kill();
    process.waitForFinished(2000);
    return std::nullopt;
  }
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    return std::nullopt;
  }
  return process.readAllStandardOutput();
}

// Collects the windows of sway's tree: XWayland windows by their X class.
void CollectViews(const QJsonObject& node, std::vector<QJsonObject>& views) {
  if (node.value(QStringLiteral("shell")).toString() == QStringLiteral("xwayland")) {
    views.push_back(node);
  }
  for (const char* key : {"nodes", "floating_nodes"}) {
    for (const QJsonValue child : node.value(QString::fromUtf8(key)).toArray()) {
      CollectViews(child.toObject(), views);
    }
  }
}

class SwayE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) {
      GTEST_SKIP() << "needs root: sway runs as another user (it refuses root), and the test "
                      "reads that user's game";
    }
    for (const char* tool : {"sway", "swaymsg", "wtype", "Xwayland", "runuser"}) {
      if (QStandardPaths::findExecutable(QString::fromUtf8(tool),
                                         {QStringLiteral("/usr/bin"), QStringLiteral("/usr/sbin"),
                                          QStringLiteral("/bin"), QStringLiteral("/sbin")})
              .isEmpty()) {
        GTEST_SKIP() << tool
                     << " is not installed (scripts/setup.sh installs sway, wtype and "
                        "xwayland)";
      }
    }
    passwd* user = getpwnam(kUser);
    if (user == nullptr) {
      const int created = QProcess::execute(
          QStringLiteral("useradd"),
          {QStringLiteral("--system"), QStringLiteral("--create-home"), QStringLiteral("--shell"),
           QStringLiteral("/bin/sh"), QString::fromUtf8(kUser)});
      user = getpwnam(kUser);
      if (user == nullptr) {
        GTEST_SKIP() << "could not create the user " << kUser << " (useradd " << created << ")";
      }
    }
    uid_ = user->pw_uid;
    gid_ = user->pw_gid;
    home_ = user->pw_dir;

    // Its own runtime directory, as a login would give it.
    char pattern[] = "/tmp/vellmora-sway-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    runtime_ = pattern;
    ASSERT_EQ(chown(runtime_.c_str(), uid_, gid_), 0);
    ASSERT_EQ(chmod(runtime_.c_str(), 0700), 0);
    // The X socket directory stays everyone's: a compositor that makes it makes it its own.
    if (!fs::exists(kX11Sockets)) {
      ASSERT_EQ(mkdir(kX11Sockets, 01777), 0);
      ASSERT_EQ(chmod(kX11Sockets, 01777), 0);
    }
    for (const std::string& program :
         {test::SimProcess::DefaultExecutable(), std::string(VELLMORA_MODIFIER_PATH)}) {
      if (!RunAsUser({}, {QStringLiteral("test"), QStringLiteral("-x"),
                          QString::fromStdString(program)})) {
        GTEST_SKIP() << kUser << " cannot run " << program << " (a folder on its path is closed)";
      }
    }
    StartSway();
  }

  void TearDown() override {
    modifier_.Stop();
    game_.Stop();
    sway_.Stop();
    // What the compositor left behind when it did not end cleanly: its lock names a
    // process that is gone (a display taken since by another server is left alone).
    if (!display_.empty()) {
      const std::string lock = "/tmp/.X" + display_ + "-lock";
      pid_t owner = 0;
      std::ifstream(lock) >> owner;
      if (owner > 0 && Ended(owner)) {
        std::error_code ignored;
        fs::remove(fs::path(kX11Sockets) / ("X" + display_), ignored);
        fs::remove(lock, ignored);
      }
    }
    if (!runtime_.empty()) {
      std::error_code ignored;
      fs::remove_all(runtime_, ignored);
    }
  }

  void StartSway() {
    const fs::path config = runtime_ / "config";
    std::ofstream(config) << "xwayland enable\noutput HEADLESS-1 resolution 1280x1024\n";
    chown(config.c_str(), uid_, gid_);
    swayLog_ = runtime_ / "sway.log";
    ASSERT_TRUE(sway_.Start(
        {"HOME=" + home_, "XDG_RUNTIME_DIR=" + runtime_.string(), "PATH=/usr/bin:/bin",
         // No screen, no input devices, no GPU: the headless backend and the software renderer.
         "WLR_BACKENDS=headless", "WLR_LIBINPUT_NO_DEVICES=1", "WLR_RENDERER=pixman"},
        {"sway", "-c", config.string()}, swayLog_));
    // sway is up when its IPC socket, its Wayland socket and the X socket it adds for
    // XWayland are there (the X server itself starts on the first connection).
    const bool up = WaitFor(
        [&] {
          if (!sway_.running()) {
            return true;
          }
          std::error_code error;
          for (const auto& entry : fs::directory_iterator(runtime_, error)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("sway-ipc.", 0) == 0) {
              swaySocket_ = entry.path().string();
            } else if (name.rfind("wayland-", 0) == 0 && name.find('.') == std::string::npos) {
              waylandDisplay_ = name;
            }
          }
          // The X display is the one whose lock names sway (a stale socket of an
          // earlier run may carry the same number).
          if (const pid_t sway = sway_.Member("sway")) {
            for (const std::string& name : X11Sockets()) {
              pid_t owner = 0;
              std::ifstream("/tmp/.X" + name.substr(1) + "-lock") >> owner;
              if (name.size() > 1 && name[0] == 'X' && owner == sway) {
                display_ = name.substr(1);
              }
            }
          }
          return !swaySocket_.empty() && !waylandDisplay_.empty() && !display_.empty();
        },
        10000);
    if (!sway_.running() || !up) {
      GTEST_SKIP() << "sway could not run headless here (WLR_BACKENDS=headless, "
                      "WLR_RENDERER=pixman); its log ends:\n"
                   << Tail(swayLog_);
    }
  }

  std::vector<std::string> X11Environment() const {
    return {"HOME=" + home_, "XDG_RUNTIME_DIR=" + runtime_.string(), "PATH=/usr/bin:/bin",
            "DISPLAY=:" + display_, "QT_QPA_PLATFORM=xcb"};
  }
  QStringList SwayEnvironment() const {
    return {QStringLiteral("XDG_RUNTIME_DIR=") + QString::fromStdString(runtime_.string()),
            QStringLiteral("SWAYSOCK=") + QString::fromStdString(swaySocket_),
            QStringLiteral("WAYLAND_DISPLAY=") + QString::fromStdString(waylandDisplay_)};
  }

  // The XWayland windows sway shows.
  std::vector<QJsonObject> Views() const {
    std::vector<QJsonObject> views;
    const auto tree =
        RunAsUser(SwayEnvironment(), {QStringLiteral("swaymsg"), QStringLiteral("-r"),
                                      QStringLiteral("-t"), QStringLiteral("get_tree")});
    if (tree) {
      CollectViews(QJsonDocument::fromJson(*tree).object(), views);
    }
    return views;
  }
  std::optional<QJsonObject> GameView() const {
    for (const QJsonObject& view : Views()) {
      const QJsonObject properties = view.value(QStringLiteral("window_properties")).toObject();
      if (properties.value(QStringLiteral("class")).toString() ==
          QStringLiteral("QRX7A--NORVANTA.sh")) {
        return view;
      }
    }
    return std::nullopt;
  }

  uid_t uid_ = 0;
  gid_t gid_ = 0;
  std::string home_;
  fs::path runtime_;
  fs::path swayLog_;
  std::string swaySocket_;
  std::string waylandDisplay_;
  std::string display_;
  UserProcess sway_;
  UserProcess game_;
  UserProcess modifier_;
};

TEST_F(SwayE2ETest, AltF1TypedByWtypeLocksJingOfTheFocusedGame) {
  const fs::path gameLog = runtime_ / "game.log";
  ASSERT_TRUE(game_.Start(X11Environment(), {test::SimProcess::DefaultExecutable(), "--drain"},
                          gameLog, true));
  const std::optional<std::string> ready = game_.LineStartingWith("vellmora-sim ready pid=", 20000);
  ASSERT_TRUE(ready) << "the stand-in did not come up under XWayland: " << Tail(gameLog)
                     << "\nsway: " << Tail(swayLog_);
  const pid_t pid = std::stoi(ready->substr(ready->find('=') + 1));

  const fs::path modifierLog = runtime_ / "modifier.log";
  ASSERT_TRUE(modifier_.Start(X11Environment(), {VELLMORA_MODIFIER_PATH}, modifierLog));
  // Both windows on the desktop (a new window takes the focus in sway), then the game in front.
  ASSERT_TRUE(WaitFor([&] { return Views().size() >= 2 && GameView(); }, 15000))
      << "windows: " << Views().size() << "; modifier: " << Tail(modifierLog);
  ASSERT_TRUE(RunAsUser(
      SwayEnvironment(),
      {QStringLiteral("swaymsg"), QStringLiteral("[class=\"QRX7A--NORVANTA.sh\"] focus")}));
  ASSERT_TRUE(WaitFor(
      [&] {
        const auto game = GameView();
        return game && game->value(QStringLiteral("focused")).toBool();
      },
      5000));

  // The chosen member (the first) loses 精 in the fog.
  const uint32_t jing = kParty + kJing;
  const int32_t maximum = ReadI32(pid, kParty + kJingMax);
  ASSERT_GT(maximum, 60);
  ASSERT_TRUE(WaitFor([&] { return ReadI32(pid, jing) < maximum - 60; }, 15000))
      << "the stand-in's fog does not drain 精";
  // The modifier attaches within a second and switches its hotkeys on at its next refresh
  // with the game in front.
  std::this_thread::sleep_for(std::chrono::milliseconds(4000));

  ASSERT_TRUE(RunAsUser(
      SwayEnvironment(),
      {QStringLiteral("wtype"), QStringLiteral("-P"), QStringLiteral("Alt_L"), QStringLiteral("-P"),
       QStringLiteral("F1"), QStringLiteral("-s"), QStringLiteral("300"), QStringLiteral("-p"),
       QStringLiteral("F1"), QStringLiteral("-p"), QStringLiteral("Alt_L")}))
      << "wtype failed";
  // The lock fills 精 up on each of its ticks; the fog takes a little between two.
  EXPECT_TRUE(WaitFor([&] { return ReadI32(pid, jing) >= maximum - 60; }, 5000, 10))
      << "Alt+F1 typed by wtype did not lock 精 (" << ReadI32(pid, jing) << " of " << maximum
      << "); modifier: " << Tail(modifierLog);
  for (int sample = 0; sample < 10; ++sample) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_GE(ReadI32(pid, jing), maximum - 60);
  }
  EXPECT_TRUE(modifier_.running()) << "the modifier ended: " << Tail(modifierLog);
}

}  // namespace
}  // namespace vellmora

int main(int argc, char* argv[]) {
  QCoreApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
