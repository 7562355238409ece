// SPDX-License-Identifier: GPL-3.0-or-later
// The whole window's CPU share with every switch and lock of every page on, attached to the
// stand-in in battle with the game's window in front (the hotkeys on), as a player leaves it:
//   vellmora_cpu_share native|wine [SECONDS]
// natively against vellmora-sim, or against the Windows stand-in run by Wine as the Wine tests
// run it. Over the same SECONDS a bare Qt program with one 500 ms timer (vellmora_bare_timer,
// beside this program) measures its own share: the floor of any Qt program asleep between its
// ticks on this machine at this moment. Both are CPU time of the process (user and system),
// not wall time, so builds on the machine's other core change them little.
// bench/cpu/measure.sh runs it five times each way and takes the medians.

#include <sys/resource.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QProcess>
#include <QTabWidget>
#include <QThreadPool>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/AppContext.h"
#include "core/FormTimer.h"
#include "core/TimerBeats.h"
#include "platform/ProcessMemory.h"
#include "platform/SystemPlatform.h"
#include "program/MainWindow.h"
#include "tests/e2e/E2ESupport.h"
#include "tests/hotkeys/PlayerKeys.h"
#include "tests/support/SimProcess.h"
#include "tests/wine/WineRuntime.h"

namespace vellmora {
namespace {

using Clock = std::chrono::steady_clock;

const QString kAttached = QStringLiteral("VellmoraV1.2版运行中");

// The system's process memory, counting its transfers: one system call each.
class CountingProcessMemory final : public ProcessMemory {
 public:
  explicit CountingProcessMemory(std::unique_ptr<ProcessMemory> inner) : inner_(std::move(inner)) {}
  TransferResult Read(int32_t pid, uint32_t address, std::span<std::byte> out) override {
    ++transfers;
    return inner_->Read(pid, address, out);
  }
  TransferResult Write(int32_t pid, uint32_t address, std::span<const std::byte> in) override {
    ++transfers;
    return inner_->Write(pid, address, in);
  }
  size_t ReadRanges(int32_t pid, std::span<const ReadRange> ranges) override {
    ++transfers;
    return inner_->ReadRanges(pid, ranges);
  }
  std::optional<uint64_t> RegionEnd(int32_t pid, uint32_t address) override {
    ++regionLookups;
    return inner_->RegionEnd(pid, address);
  }
  int64_t transfers = 0;
  int64_t regionLookups = 0;

 private:
  std::unique_ptr<ProcessMemory> inner_;
};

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

int Run(bool underWine, int seconds, const QString& bareProgram) {
  test::SimLaunch launch;
  if (underWine) {
    const test::WineRuntime& wine = test::WineRuntime::Here();
    if (!wine.missing.empty()) {
      std::fprintf(stderr, "cannot measure under Wine: %s\n", wine.missing.c_str());
      return 1;
    }
    if (!wine.note.empty()) {
      std::printf("%s\n", wine.note.c_str());
    }
    launch = wine.Launch({"--battle", "--drain", "--seed", "7"});
  } else {
    launch.arguments = {"--battle", "--drain", "--seed", "7"};
  }

  Platform platform = CreateSystemPlatform();
  auto countingMemory = std::make_unique<CountingProcessMemory>(std::move(platform.memory));
  CountingProcessMemory& counting = *countingMemory;
  platform.memory = std::move(countingMemory);
  AppContext context{std::move(platform)};
  MainWindow window{context};
  window.show();
  const auto* status = window.findChild<QLabel*>(QStringLiteral("透明标签13"));

  test::SimProcess game;
  if (!game.Start(launch)) {
    std::fprintf(stderr, "the stand-in did not start: %s\n", game.error().c_str());
    return 1;
  }
  if (!test::WaitUntil([&] { return status->text() == kAttached; }, 15000)) {
    std::fprintf(stderr, "not attached: %s\n", status->text().toStdString().c_str());
    return 1;
  }
  test::PlayerKeys keys;
  if (!keys.FocusGame(context)) {
    std::fprintf(stderr, "the hotkeys did not come on with the game in front\n");
    return 1;
  }
  for (int page = 0; page < window.pages().count(); ++page) {
    window.pages().setCurrentIndex(page);  // each page makes its groups on its first visit
  }
  int switchedOn = 0;
  for (int round = 0; round < 2; ++round) {
    for (QCheckBox* box : window.findChildren<QCheckBox*>()) {
      if (box->isEnabled() && !box->isChecked()) {
        box->click();
        switchedOn += box->isChecked() ? 1 : 0;
      }
    }
  }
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
  QProcess bare;
  bare.start(bareProgram, {QString::number(from.time_since_epoch().count()),
                           QString::number(to.time_since_epoch().count())});
  if (!bare.waitForStarted(10000)) {
    std::fprintf(stderr, "%s did not start: %s\n", bareProgram.toStdString().c_str(),
                 bare.errorString().toStdString().c_str());
    return 1;
  }
  test::RunLikeTheTool(MillisecondsUntil(from));
  QThreadPool::globalInstance()->waitForDone();
  const std::string loadBefore = LoadAverage();
  const Usage before = SampleUsage();
  const int64_t transfersBefore = counting.transfers;
  const int64_t lookupsBefore = counting.regionLookups;
  const int64_t ticksBefore = ticks;
  const int64_t beatsBefore = beats;
  const Clock::time_point wallFrom = Clock::now();
  test::RunLikeTheTool(MillisecondsUntil(to));
  const Usage after = SampleUsage();
  const double wall = std::chrono::duration<double>(Clock::now() - wallFrom).count();
  const std::string loadAfter = LoadAverage();
  const bool attached = status->text() == kAttached && game.running();

  // It ends at the same moment: often it has already been reaped.
  if (bare.state() != QProcess::NotRunning && !bare.waitForFinished(20000)) {
    std::fprintf(stderr, "the bare program did not end\n");
    return 1;
  }
  double bareCpu = 0;
  double bareWall = 0;
  long long bareWakeups = 0;
  const QByteArray bareLine = bare.readAllStandardOutput();
  if (std::sscanf(bareLine.constData(), "bare %lf %lf %lld", &bareCpu, &bareWall, &bareWakeups) !=
          3 ||
      bareWall <= 0) {
    std::fprintf(stderr, "the bare program said: %s\n", bareLine.constData());
    return 1;
  }

  const double user = after.userSeconds - before.userSeconds;
  const double system = after.systemSeconds - before.systemSeconds;
  const double share = (user + system) / wall * 100.0;
  const double bareShare = bareCpu / bareWall * 100.0;
  std::printf(
      "%s: %d switches on, %d timers running, %.0f s %s, load %s -> %s\n"
      "  modifier %.3f %% of one core (user %.3f, system %.3f); bare Qt 500 ms timer %.3f %%; "
      "ratio %.2f\n"
      "  a second: %.1f timer ticks on %.1f beats, %.1f transfers, %.2f region lookups, %.1f "
      "wake-ups of the "
      "window's thread (%.1f of all threads); bare: %.1f wake-ups\n",
      underWine ? "under Wine" : "natively", switchedOn, running, wall,
      attached ? "attached" : "NOT attached", loadBefore.c_str(), loadAfter.c_str(), share,
      user / wall * 100.0, system / wall * 100.0, bareShare, share / bareShare,
      static_cast<double>(ticks - ticksBefore) / wall,
      static_cast<double>(beats - beatsBefore) / wall,
      static_cast<double>(counting.transfers - transfersBefore) / wall,
      static_cast<double>(counting.regionLookups - lookupsBefore) / wall,
      static_cast<double>(after.mainThreadWakeups - before.mainThreadWakeups) / wall,
      static_cast<double>(after.allThreadsWakeups - before.allThreadsWakeups) / wall,
      static_cast<double>(bareWakeups) / bareWall);
  // One line for measure.sh.
  std::printf("RESULT %s %.4f %.4f %s\n", underWine ? "wine" : "native", share, bareShare,
              attached ? "attached" : "detached");
  return attached ? 0 : 1;
}

}  // namespace
}  // namespace vellmora

int main(int argc, char* argv[]) {
  if (argc < 2 || (std::strcmp(argv[1], "native") != 0 && std::strcmp(argv[1], "wine") != 0)) {
    std::fprintf(stderr, "usage: %s native|wine [SECONDS]\n", argv[0]);
    return 2;
  }
  const bool underWine = std::strcmp(argv[1], "wine") == 0;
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
  return vellmora::Run(underWine, seconds, bareProgram);
}
