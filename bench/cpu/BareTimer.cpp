// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick of the modifier's CPU share: a bare Qt program with one 500 ms timer whose
// slot does nothing, asleep between its ticks as any Qt program is. It measures its own CPU
// time (user and system) over the same moments as the modifier beside it:
//   vellmora_bare_timer FROM_NS TO_NS
// FROM_NS and TO_NS are readings of the monotonic clock (std::chrono::steady_clock), shared by
// every process of the machine. It prints "bare CPU_SECONDS WALL_SECONDS WAKEUPS".

#include <sys/resource.h>

#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Times the calling thread went to sleep of its own accord: its wake-ups.
long long Wakeups() {
  std::ifstream status("/proc/thread-self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) {
      return std::atoll(line.c_str() + line.find(':') + 1);
    }
  }
  return -1;
}

int MillisecondsUntil(Clock::time_point moment) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(moment - Clock::now());
  return static_cast<int>(std::max<long long>(0, left.count()));
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s FROM_NS TO_NS\n", argv[0]);
    return 2;
  }
  const Clock::time_point from{Clock::duration{std::atoll(argv[1])}};
  const Clock::time_point to{Clock::duration{std::atoll(argv[2])}};
  std::vector<char*> arguments(argv, argv + 1);
  char platformOption[] = "-platform";
  char offscreen[] = "offscreen";
  arguments.insert(arguments.end(), {platformOption, offscreen});
  int argumentCount = static_cast<int>(arguments.size());
  QApplication application(argumentCount, arguments.data());

  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [] {});
  tick.start(500);

  double cpuFrom = 0;
  long long wakeupsFrom = 0;
  Clock::time_point wallFrom;
  QTimer::singleShot(MillisecondsUntil(from), Qt::PreciseTimer, [&] {
    cpuFrom = CpuSeconds();
    wakeupsFrom = Wakeups();
    wallFrom = Clock::now();
    QTimer::singleShot(MillisecondsUntil(to), Qt::PreciseTimer, [&] {
      const double cpu = CpuSeconds() - cpuFrom;
      const double wall = std::chrono::duration<double>(Clock::now() - wallFrom).count();
      std::printf("bare %.6f %.6f %lld\n", cpu, wall, Wakeups() - wakeupsFrom);
      std::fflush(stdout);
      QCoreApplication::quit();
    });
  });
  return QApplication::exec();
}
