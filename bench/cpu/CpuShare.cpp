// SPDX-License-Identifier: GPL-3.0-or-later
// The whole window's CPU share with every switch and lock of every page on, attached to the
// stand-in in battle with the game's window in front (the hotkeys on), as a player leaves it:
//   vellmora_cpu_share native|wine|windows [SECONDS]
// natively against vellmora-sim, or against the Windows stand-in run by Wine as the Wine tests
// run it; or, "windows", the Windows build's window (vellmora_windows_cpu_share.exe of the
// Windows build, bench/windows) run by Wine's 64-bit loader against the Windows stand-in in the
// same prefix, measured from here: its process's CPU, and the Wine server's CPU with it less
// the server's with the game alone (every Win32 call of a Wine program that needs the server
// is a request to it, which the server's CPU pays for), then over SECONDS more in turns of five
// seconds running and five stopped, each stopped turn the baseline of the one before. Over the
// first SECONDS a bare Qt program with one 500 ms timer (vellmora_bare_timer, beside this
// program) measures its own share: the floor of any Qt program asleep between its ticks on this
// machine at this moment. Both are CPU time of the process (user and system), not wall time, so
// builds on the machine's other core change them little. bench/cpu/measure.sh runs it five times
// each way and takes the medians.

#include <signal.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QProcess>
#include <QThreadPool>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/AppContext.h"
#include "bench/support/CountingProcessMemory.h"
#include "bench/support/EverythingOn.h"
#include "bench/support/StandInRun.h"
#include "core/AttachMonitor.h"
#include "core/FormTimer.h"
#include "core/TimerBeats.h"
#include "platform/ProcessMemory.h"
#include "platform/SystemPlatform.h"
#include "program/MainWindow.h"
#include "tests/e2e/E2ESupport.h"
#include "tests/linux/X11TestWindows.h"
#include "tests/support/SimProcess.h"
#include "tests/wine/WineRuntime.h"

namespace vellmora {
namespace {

using Clock = std::chrono::steady_clock;

struct Usage {
  double userSeconds = 0;
  double systemSeconds = 0;
  long long mainThreadWakeups = 0;
  long long allThreadsWakeups = 0;
};

long long VoluntarySwitches(const std::filesystem::path& status) {
  std::ifstream file(status);
  std::string line;
  while (std::getline(file, line)) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) {
      return std::atoll(line.c_str() + line.find(':') + 1);
    }
  }
  return 0;
}

Usage SampleUsage() {
  Usage usage;
  rusage own{};
  getrusage(RUSAGE_SELF, &own);
  usage.userSeconds = static_cast<double>(own.ru_utime.tv_sec) + own.ru_utime.tv_usec / 1e6;
  usage.systemSeconds = static_cast<double>(own.ru_stime.tv_sec) + own.ru_stime.tv_usec / 1e6;
  usage.mainThreadWakeups = VoluntarySwitches("/proc/thread-self/status");
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    usage.allThreadsWakeups += VoluntarySwitches(task.path() / "status");
  }
  return usage;
}

std::string LoadAverage() {
  std::ifstream file("/proc/loadavg");
  std::string one;
  std::string five;
  file >> one >> five;
  return one + "/" + five;
}

int MillisecondsUntil(Clock::time_point moment) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(moment - Clock::now());
  return static_cast<int>(std::max<long long>(0, left.count()));
}

// The bare Qt program beside the modifier, measuring itself over the same moments.
class BareProgram {
 public:
  bool Start(const QString& program, Clock::time_point from, Clock::time_point to) {
    process_.start(program, {QString::number(from.time_since_epoch().count()),
                             QString::number(to.time_since_epoch().count())});
    if (!process_.waitForStarted(10000)) {
      std::fprintf(stderr, "%s did not start: %s\n", program.toStdString().c_str(),
                   process_.errorString().toStdString().c_str());
      return false;
    }
    return true;
  }
  // Its share of one core and its wake-ups over its wall time.
  bool Finish(double& share, long long& wakeups, double& wall) {
    // It ends at the same moment: often it has already been reaped.
    if (process_.state() != QProcess::NotRunning && !process_.waitForFinished(20000)) {
      std::fprintf(stderr, "the bare program did not end\n");
      return false;
    }
    double cpu = 0;
    const QByteArray line = process_.readAllStandardOutput();
    if (std::sscanf(line.constData(), "bare %lf %lf %lld", &cpu, &wall, &wakeups) != 3 ||
        wall <= 0) {
      std::fprintf(stderr, "the bare program said: %s\n", line.constData());
      return false;
    }
    share = cpu / wall * 100.0;
    return true;
  }

 private:
  QProcess process_;
};

// Whether Wine can run the measurement here (it says why not, and what it runs instead).
bool WineReady(const test::WineRuntime& wine) {
  if (!wine.missing.empty()) {
    std::fprintf(stderr, "cannot measure under Wine: %s\n", wine.missing.c_str());
    return false;
  }
  if (!wine.note.empty()) {
    std::printf("%s\n", wine.note.c_str());
  }
  return true;
}

int Run(bool underWine, int seconds, const QString& bareProgram) {
  test::SimLaunch launch;
  if (underWine) {
    const test::WineRuntime& wine = test::WineRuntime::Here();
    if (!WineReady(wine)) {
      return 1;
    }
    launch = wine.Launch(bench::EverythingOnGameOptions());
  } else {
    launch.arguments = bench::EverythingOnGameOptions();
  }

  Platform platform = CreateSystemPlatform();
  auto countingMemory = std::make_unique<bench::CountingProcessMemory>(std::move(platform.memory));
  bench::CountingProcessMemory& counting = *countingMemory;
  platform.memory = std::move(countingMemory);
  AppContext context{std::move(platform)};
  MainWindow window{context};
  window.show();

  test::SimProcess game;
  std::string error;
  if (!bench::AttachWithTheGameInFront(context, window, game, launch, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const int switchedOn = bench::SwitchEverythingOn(window);
  int running = 0;
  int64_t ticks = 0;
  int64_t beats = 0;  // timer events: the ticks of one period come on one beat
  QObject::connect(&context.beats, &TimerBeats::beatStarting, [&beats] { ++beats; });
  for (FormTimer* timer : window.findChildren<FormTimer*>()) {
    running += timer->isRunning() ? 1 : 0;
    QObject::connect(timer, &FormTimer::ticked, [&ticks] { ++ticks; });
  }

  // The bare program measures over the same moments: from five seconds on (the switches'
  // sounds have ended, the timers settled, the bare program is up) for `seconds`.
  const Clock::time_point from = Clock::now() + std::chrono::seconds(5);
  const Clock::time_point to = from + std::chrono::seconds(seconds);
  BareProgram bare;
  if (!bare.Start(bareProgram, from, to)) {
    return 1;
  }
  test::RunLikeTheTool(MillisecondsUntil(from));
  QThreadPool::globalInstance()->waitForDone();
  const std::string loadBefore = LoadAverage();
  const Usage before = SampleUsage();
  const int64_t transfersBefore = counting.transfers;
  const int64_t writesBefore = counting.writes;
  const int64_t lookupsBefore = counting.regionLookups;
  const int64_t ticksBefore = ticks;
  const int64_t beatsBefore = beats;
  const Clock::time_point wallFrom = Clock::now();
  test::RunLikeTheTool(MillisecondsUntil(to));
  const Usage after = SampleUsage();
  const double wall = std::chrono::duration<double>(Clock::now() - wallFrom).count();
  const std::string loadAfter = LoadAverage();
  const bool attached = bench::ShowsAttached(window) && game.running();

  double bareShare = 0;
  long long bareWakeups = 0;
  double bareWall = 0;
  if (!bare.Finish(bareShare, bareWakeups, bareWall)) {
    return 1;
  }

  const double user = after.userSeconds - before.userSeconds;
  const double system = after.systemSeconds - before.systemSeconds;
  const double share = (user + system) / wall * 100.0;
  std::printf(
      "%s: %d switches on, %d timers running, %.0f s %s, load %s -> %s\n"
      "  modifier %.3f %% of one core (user %.3f, system %.3f); bare Qt 500 ms timer %.3f %%; "
      "ratio %.2f\n"
      "  a second: %.1f timer ticks on %.1f beats, %.1f transfers (%.1f writes), %.2f region "
      "lookups, %.1f "
      "wake-ups of the "
      "window's thread (%.1f of all threads); bare: %.1f wake-ups\n",
      underWine ? "under Wine" : "natively", switchedOn, running, wall,
      attached ? "attached" : "NOT attached", loadBefore.c_str(), loadAfter.c_str(), share,
      user / wall * 100.0, system / wall * 100.0, bareShare, share / bareShare,
      static_cast<double>(ticks - ticksBefore) / wall,
      static_cast<double>(beats - beatsBefore) / wall,
      static_cast<double>(counting.transfers - transfersBefore) / wall,
      static_cast<double>(counting.writes - writesBefore) / wall,
      static_cast<double>(counting.regionLookups - lookupsBefore) / wall,
      static_cast<double>(after.mainThreadWakeups - before.mainThreadWakeups) / wall,
      static_cast<double>(after.allThreadsWakeups - before.allThreadsWakeups) / wall,
      static_cast<double>(bareWakeups) / bareWall);
  // One line for measure.sh.
  std::printf("RESULT %s %.4f %.4f %s\n", underWine ? "wine" : "native", share, bareShare,
              attached ? "attached" : "detached");
  return attached ? 0 : 1;
}

// --- The Windows build: vellmora_windows_cpu_share.exe (bench/windows) under Wine ---

// CPU seconds of a whole process (every thread, those that ended too), from its CPU clock: the
// scheduler's own count, to the nanosecond. /proc/PID/stat gives the same count in clock ticks
// of 10 ms, which over a minute is 0.017 % of a core for each reading, against a share of the
// Wine server of about 0.3 %.
std::optional<double> ProcessCpuSeconds(pid_t pid) {
  clockid_t clock{};
  timespec spent{};
  if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &spent) != 0) {
    return std::nullopt;
  }
  return static_cast<double>(spent.tv_sec) + static_cast<double>(spent.tv_nsec) * 1e-9;
}

// The prefix's Wine server: the wineserver whose environment names the prefix.
pid_t FindWineServer(const std::string& prefix) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    const std::string exe = std::filesystem::read_symlink(entry.path() / "exe", error).string();
    if (error || exe.find("wineserver") == std::string::npos) {
      error.clear();
      continue;
    }
    std::ifstream environ(entry.path() / "environ");
    std::string variable;
    while (std::getline(environ, variable, '\0')) {
      if (variable == "WINEPREFIX=" + prefix) {
        return static_cast<pid_t>(std::atoi(name.c_str()));
      }
    }
  }
  return -1;
}

std::string WindowsCpuShareExe() {
  const char* chosen = std::getenv("VELLMORA_WINDOWS_CPU_SHARE");
  return chosen && *chosen ? chosen : VELLMORA_WINDOWS_CPU_SHARE;
}

// A line of the Windows program's output, waiting up to `timeoutMs`; empty when none came.
std::string ReadLine(QProcess& process, int timeoutMs) {
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!process.canReadLine()) {
    if (Clock::now() > end || process.state() == QProcess::NotRunning) {
      return {};
    }
    process.waitForReadyRead(200);
  }
  return process.readLine().trimmed().toStdString();
}

// What the processes spend from now until `until`: the CPU seconds of each, in the order given,
// and the wall seconds between the readings. Nothing when a process's CPU could not be read.
struct Spent {
  std::vector<double> cpu;
  double wall = 0;
  // The share of one core process `index` took, in %.
  double Share(size_t index) const { return cpu[index] / wall * 100.0; }
};
std::optional<Spent> SpendUntil(const std::vector<pid_t>& processes, Clock::time_point until) {
  const auto readAll = [&] {
    std::vector<std::optional<double>> seconds;
    for (const pid_t process : processes) {
      seconds.push_back(ProcessCpuSeconds(process));
    }
    return seconds;
  };
  const std::vector<std::optional<double>> before = readAll();
  const Clock::time_point from = Clock::now();
  std::this_thread::sleep_until(until);
  const std::vector<std::optional<double>> after = readAll();
  Spent spent;
  spent.wall = std::chrono::duration<double>(Clock::now() - from).count();
  for (size_t index = 0; index < processes.size(); ++index) {
    if (!before[index] || !after[index]) {
      return std::nullopt;
    }
    spent.cpu.push_back(*after[index] - *before[index]);
  }
  return spent;
}

// The Wine server's CPU over `seconds` from now, as a share of one core.
std::optional<double> ServerShare(pid_t server, int seconds) {
  const std::optional<Spent> spent =
      SpendUntil({server}, Clock::now() + std::chrono::seconds(seconds));
  if (!spent) {
    return std::nullopt;
  }
  return spent->Share(0);
}

// The modifier's CPU and its share of the Wine server measured in turns: five seconds with it
// running, five with it stopped (SIGSTOP), the server's CPU of each stopped turn the baseline of
// the running turn before it. The game's own use of the server drifts by a tenth of a percent of
// a core from one minute to the next, which the baseline taken a minute before and a minute after
// cannot follow. What the modifier catches up on after a stop (its timers' ticks at once, the
// locks' writes of what moved while it stood: some 15 % more than a steady turn's work) falls
// into two seconds after each resumption, which are not measured.
struct TurnsShare {
  double modifier = 0;       // % of one core while running
  double serverRunning = 0;  // % while it runs
  double serverStopped = 0;  // % while it is stopped
};
std::optional<TurnsShare> MeasureInTurns(pid_t modifier, pid_t server, int seconds) {
  constexpr auto kTurn = std::chrono::seconds(5);
  constexpr auto kSettle = std::chrono::seconds(2);
  const int turns = std::max(1, seconds / 10);
  double modifierSpent = 0;
  double serverRunningSpent = 0;
  double serverStoppedSpent = 0;
  double running = 0;
  double stopped = 0;
  for (int turn = 0; turn < turns; ++turn) {
    if (turn > 0) {
      std::this_thread::sleep_for(kSettle);
    }
    const std::optional<Spent> runningTurn = SpendUntil({modifier, server}, Clock::now() + kTurn);
    if (::kill(modifier, SIGSTOP) != 0) {
      return std::nullopt;
    }
    const std::optional<Spent> stoppedTurn = SpendUntil({server}, Clock::now() + kTurn);
    ::kill(modifier, SIGCONT);
    if (!runningTurn || !stoppedTurn) {
      return std::nullopt;
    }
    modifierSpent += runningTurn->cpu[0];
    serverRunningSpent += runningTurn->cpu[1];
    running += runningTurn->wall;
    serverStoppedSpent += stoppedTurn->cpu[0];
    stopped += stoppedTurn->wall;
  }
  return TurnsShare{modifierSpent / running * 100.0, serverRunningSpent / running * 100.0,
                    serverStoppedSpent / stopped * 100.0};
}

// The game's window in front as a player's click puts it there, the pointer on it: Wine is
// told to follow the X input focus (the display has no window manager to offer it), which is
// then moved.
bool PutGameInFront(Desktop& desktop, X11TestWindows& windows, pid_t game) {
  const Clock::time_point end = Clock::now() + std::chrono::seconds(15);
  while (Clock::now() < end) {
    for (const WindowEntry& entry : desktop.VisibleWindows()) {
      if (entry.processId == static_cast<uint32_t>(game) &&
          entry.title == AttachMonitor::kGameWindowTitle) {
        // The player's click leaves the pointer on the game.
        windows.MovePointerInto(static_cast<uint32_t>(entry.window), 20, 20);
        windows.Raise(static_cast<uint32_t>(entry.window));
        windows.Focus(static_cast<uint32_t>(entry.window));
        return true;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return false;
}

// The Windows build's window, everything on, against the Windows stand-in in the same prefix:
// its own CPU and the Wine server's CPU with it running, less the server's with the game alone
// (the mean of the `seconds` before the modifier starts and the `seconds` after it ends).
int RunWindowsBuild(int seconds, const QString& bareProgram) {
  const test::WineRuntime& wine = test::WineRuntime::Here();
  if (!WineReady(wine)) {
    return 1;
  }
  const std::string exe = WindowsCpuShareExe();
  if (!std::filesystem::exists(exe)) {
    std::fprintf(stderr, "no %s: build the Windows build's benchmarks (vellmora_build_windows)\n",
                 exe.c_str());
    return 1;
  }
  std::unique_ptr<X11TestWindows> windows = X11TestWindows::Connect();
  if (!windows) {
    std::fprintf(stderr, "no X display\n");
    return 1;
  }
  constexpr const char* kX11DriverKey = "HKCU\\Software\\Wine\\X11 Driver";
  std::string output;
  if (wine.RunTool({"reg", "add", kX11DriverKey, "/v", "UseTakeFocus", "/d", "N", "/f"}, output) !=
      0) {
    std::fprintf(stderr, "reg add failed: %s\n", output.c_str());
    return 1;
  }
  // At the end the setting goes and the prefix's server with it: each run starts its own,
  // on its own display.
  struct EndOfRun {
    const test::WineRuntime& wine;
    ~EndOfRun() {
      std::string ignored;
      wine.RunTool(
          {"reg", "delete", "HKCU\\Software\\Wine\\X11 Driver", "/v", "UseTakeFocus", "/f"},
          ignored);
      wine.EndServer();
    }
  } endOfRun{wine};
  wine.KeepServer();
  const pid_t server = FindWineServer(wine.prefix);
  if (server <= 0) {
    std::fprintf(stderr, "no Wine server of %s\n", wine.prefix.c_str());
    return 1;
  }

  Platform platform = CreateSystemPlatform();
  test::SimProcess game;
  if (!game.Start(wine.Launch(bench::EverythingOnGameOptions()))) {
    std::fprintf(stderr, "the stand-in did not start: %s\n", game.error().c_str());
    return 1;
  }
  if (!PutGameInFront(*platform.desktop, *windows, game.pid())) {
    std::fprintf(stderr, "the stand-in's window did not show\n");
    return 1;
  }
  std::this_thread::sleep_for(std::chrono::seconds(5));  // the game's start-up ends
  const std::optional<double> serverAloneBefore = ServerShare(server, seconds);

  QProcess modifier;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const std::string& entry : wine.Launch({}).environment) {
    const size_t equals = entry.find('=');
    environment.insert(QString::fromStdString(entry.substr(0, equals)),
                       QString::fromStdString(entry.substr(equals + 1)));
  }
  modifier.setProcessEnvironment(environment);
  modifier.setProcessChannelMode(QProcess::SeparateChannels);
  modifier.setStandardErrorFile(QProcess::nullDevice());
  modifier.start(QString::fromStdString(wine.prefix_loader), {QString::fromStdString(exe)});
  if (!modifier.waitForStarted(10000)) {
    std::fprintf(stderr, "%s did not start\n", exe.c_str());
    return 1;
  }
  const auto stop = [&modifier] {
    modifier.write("quit\n");
    if (!modifier.waitForFinished(20000)) {
      modifier.kill();
      modifier.waitForFinished(10000);
    }
  };
  std::string line = ReadLine(modifier, 90000);
  if (line != "attached") {
    std::fprintf(stderr, "the Windows build did not attach: %s\n", line.c_str());
    stop();
    return 1;
  }
  // The modifier's window came up in front; the player clicks the game's, again every two
  // seconds until the modifier is ready (its own window may still be coming up).
  const Clock::time_point readyBy = Clock::now() + std::chrono::seconds(60);
  do {
    PutGameInFront(*platform.desktop, *windows, game.pid());
    line = ReadLine(modifier, 2000);
    if (line.rfind("note ", 0) == 0) {
      std::printf("the Windows build: %s\n", line.c_str() + 5);
      line.clear();
    }
  } while (line.empty() && Clock::now() < readyBy && modifier.state() == QProcess::Running);
  int switchedOn = 0;
  char hotkeys[8] = {};
  if (std::sscanf(line.c_str(), "ready %d %7s", &switchedOn, hotkeys) != 2) {
    std::fprintf(stderr, "the Windows build said: %s\n", line.c_str());
    stop();
    return 1;
  }
  const pid_t modifierPid = static_cast<pid_t>(modifier.processId());

  const Clock::time_point from = Clock::now();
  const Clock::time_point to = from + std::chrono::seconds(seconds);
  BareProgram bare;
  if (!bare.Start(bareProgram, from, to)) {
    stop();
    return 1;
  }
  const std::string loadBefore = LoadAverage();
  const std::optional<Spent> minute = SpendUntil({modifierPid, server}, to);
  const std::string loadAfter = LoadAverage();
  modifier.write("state\n");
  const std::string state = ReadLine(modifier, 10000);
  const std::optional<TurnsShare> turns = MeasureInTurns(modifierPid, server, seconds);
  modifier.write("state\n");
  const std::string stateAfterTurns = ReadLine(modifier, 10000);
  stop();
  double bareShare = 0;
  long long bareWakeups = 0;
  double bareWall = 0;
  if (!bare.Finish(bareShare, bareWakeups, bareWall)) {
    return 1;
  }
  std::this_thread::sleep_for(std::chrono::seconds(3));  // the modifier's end settles
  const std::optional<double> serverAloneAfter = ServerShare(server, seconds);
  if (!minute || !serverAloneBefore || !serverAloneAfter || !turns) {
    std::fprintf(stderr, "could not read the CPU of the modifier (%d) or the Wine server (%d)\n",
                 modifierPid, server);
    return 1;
  }
  const bool attached = state.rfind("state on attached", 0) == 0 &&
                        stateAfterTurns.rfind("state on attached", 0) == 0 && game.running();

  const double share = minute->Share(0);
  const double serverWith = minute->Share(1);
  const double wall = minute->wall;
  const double serverAlone = (*serverAloneBefore + *serverAloneAfter) / 2;
  const double serverShare = serverWith - serverAlone;
  std::printf(
      "the Windows build under Wine: %d switches on, hotkeys %s at the start, %.0f s, at the end "
      "\"%s\" (%s), load %s -> %s\n"
      "  modifier %.3f %% of one core; Wine server %.3f %% with it, %.3f / %.3f %% with the game "
      "alone before / after; the modifier's share of the server %.3f %%; together %.3f %%\n"
      "  bare Qt 500 ms timer %.3f %% (%.1f wake-ups a second)\n"
      "  in %d turns of 5 s running and 5 s stopped after it: modifier %.3f %%; Wine server "
      "%.3f %% while it runs, %.3f %% while it is stopped; its share %.3f %%; together %.3f %%\n",
      switchedOn, hotkeys, wall, state.c_str(), attached ? "attached" : "NOT attached",
      loadBefore.c_str(), loadAfter.c_str(), share, serverWith, *serverAloneBefore,
      *serverAloneAfter, serverShare, share + serverShare, bareShare,
      static_cast<double>(bareWakeups) / bareWall, std::max(1, seconds / 10), turns->modifier,
      turns->serverRunning, turns->serverStopped, turns->serverRunning - turns->serverStopped,
      turns->modifier + turns->serverRunning - turns->serverStopped);
  std::printf("RESULT windows %.4f %.4f %s %.4f %.4f %.4f %.4f\n", share, bareShare,
              attached ? "attached" : "detached", serverShare, share + serverShare,
              turns->serverRunning - turns->serverStopped,
              turns->modifier + turns->serverRunning - turns->serverStopped);
  return attached ? 0 : 1;
}

}  // namespace
}  // namespace vellmora

int main(int argc, char* argv[]) {
  const std::vector<std::string> ways{"native", "wine", "windows"};
  if (argc < 2 || std::find(ways.begin(), ways.end(), argv[1]) == ways.end()) {
    std::fprintf(stderr, "usage: %s native|wine|windows [SECONDS]\n", argv[0]);
    return 2;
  }
  const std::string way = argv[1];
  const int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 60;
  // Off screen, as the long runs keep the tool's own window; the stand-in and the hotkeys use
  // the display.
  std::vector<char*> arguments(argv, argv + 1);
  char platformOption[] = "-platform";
  char offscreen[] = "offscreen";
  arguments.insert(arguments.end(), {platformOption, offscreen});
  int argumentCount = static_cast<int>(arguments.size());
  QApplication application(argumentCount, arguments.data());
  const QString bareProgram = QCoreApplication::applicationDirPath() + "/vellmora_bare_timer";
  if (way == "windows") {
    return vellmora::RunWindowsBuild(seconds, bareProgram);
  }
  return vellmora::Run(way == "wine", seconds, bareProgram);
}
