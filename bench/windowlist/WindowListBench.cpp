// SPDX-License-Identifier: GPL-3.0-or-later
// What the desktop's window queries cost on an X display (run under xvfb-run or
// measure.sh): the window list the attach tick takes every second, the owner of one
// window, and the foreground window the hotkeys look at.
//
// The display holds ten top-level windows, as a desktop with the game and the tool might:
// four shown with class, title and owner (one titled by a Latin-1 WM_NAME only), three
// never-mapped helper windows like those Qt keeps, one client inside a frame without
// WM_CLASS, one minimised window and one withdrawn one.
//
//   vellmora_window_list_bench [Google Benchmark options]
//   vellmora_window_list_bench --calls N [visible|owner|foreground]
//       makes N calls of one query and nothing else, for counting system calls.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "platform/linux/LinuxDesktop.h"
#include "tests/linux/X11TestWindows.h"

namespace vellmora {
namespace {

constexpr long kNormalState = 1;
constexpr long kIconicState = 3;
constexpr long kWithdrawnState = 0;

struct TestDesktop {
  std::unique_ptr<X11TestWindows> windows;
  uint32_t gameWindow = 0;
};

// The ten top-level windows above; null without an X display.
std::unique_ptr<TestDesktop> MakeDesktop() {
  auto desktop = std::make_unique<TestDesktop>();
  desktop->windows = X11TestWindows::Connect();
  if (!desktop->windows) {
    return nullptr;
  }
  X11TestWindows& windows = *desktop->windows;
  const auto shown = [&](std::string_view className, std::string_view title) {
    const uint32_t window = windows.Create();
    windows.SetClass(window, "vellmora-bench", className);
    windows.SetUtf8Title(window, title);
    windows.SetDeclaredPid(window, 1);
    windows.MapAndWait(window);
    return window;
  };
  shown("Vellmora-Modifier", "Vellmora Modifier");
  shown("Terminal", "~/games");
  desktop->gameWindow = shown("Vellmora.exe", "Vellmora");
  const uint32_t legacy = windows.Create();
  windows.SetClass(legacy, "legacy", "XTerm");
  windows.SetLatin1Name(legacy, "Caf\xE9");
  windows.MapAndWait(legacy);

  for (int helper = 0; helper < 3; ++helper) {
    const uint32_t window = windows.Create();
    windows.SetClass(window, "vellmora-modifier", "Vellmora-Modifier");
    windows.SetUtf8Title(window, "Vellmora Modifier");
  }

  const uint32_t frame = windows.Create();
  windows.MapAndWait(windows.Create(frame));  // a decoration beside the client
  const uint32_t client = windows.Create(frame);
  windows.SetClass(client, "framed", "Framed");
  windows.SetUtf8Title(client, "framed client");
  windows.SetWmState(client, kNormalState);
  windows.MapAndWait(client);
  windows.MapAndWait(frame);

  const uint32_t minimised = shown("Minimised", "minimised");
  windows.Unmap(minimised);
  windows.SetWmState(minimised, kIconicState);
  const uint32_t withdrawn = shown("Withdrawn", "withdrawn");
  windows.Unmap(withdrawn);
  windows.SetWmState(withdrawn, kWithdrawnState);

  windows.Focus(desktop->gameWindow);
  return desktop;
}

TestDesktop* SharedDesktop() {
  static const std::unique_ptr<TestDesktop> desktop = MakeDesktop();
  return desktop.get();
}

// The three queries, each giving a number to keep: the windows listed, the owner's pid, the
// foreground window.
using Query = size_t (*)(LinuxDesktop& desktop, const TestDesktop& testDesktop);
size_t Visible(LinuxDesktop& desktop, const TestDesktop&) {
  return desktop.VisibleWindows().size();
}
size_t Owner(LinuxDesktop& desktop, const TestDesktop& testDesktop) {
  return desktop.WindowProcessId(testDesktop.gameWindow);
}
size_t Foreground(LinuxDesktop& desktop, const TestDesktop&) {
  return desktop.ForegroundWindow();
}

void RunQuery(benchmark::State& state, Query query) {
  TestDesktop* testDesktop = SharedDesktop();
  LinuxDesktop desktop;
  if (testDesktop == nullptr || !desktop.hasDisplay()) {
    state.SkipWithError("needs an X display");
    return;
  }
  size_t answer = 0;
  for (auto _ : state) {
    answer = query(desktop, *testDesktop);
    benchmark::DoNotOptimize(answer);
  }
  state.counters["answer"] = static_cast<double>(answer);
}
BENCHMARK_CAPTURE(RunQuery, VisibleWindows, &Visible);
BENCHMARK_CAPTURE(RunQuery, WindowProcessId, &Owner);
BENCHMARK_CAPTURE(RunQuery, ForegroundWindow, &Foreground);

// N calls of one query and nothing else, so that a system call count of this run less
// that of a run with no calls is N calls' worth.
int CountedCalls(long calls, const std::string& name) {
  const std::map<std::string, Query> queries = {
      {"visible", &Visible}, {"owner", &Owner}, {"foreground", &Foreground}};
  const auto query = queries.find(name);
  if (query == queries.end()) {
    std::fprintf(stderr, "unknown query %s\n", name.c_str());
    return 2;
  }
  TestDesktop* testDesktop = SharedDesktop();
  LinuxDesktop desktop;
  if (testDesktop == nullptr || !desktop.hasDisplay()) {
    std::fprintf(stderr, "needs an X display\n");
    return 1;
  }
  size_t answer = 0;
  for (long call = 0; call < calls; ++call) {
    answer = query->second(desktop, *testDesktop);
  }
  std::printf("%s: %ld calls, last answer %zu\n", name.c_str(), calls, answer);
  return 0;
}

}  // namespace
}  // namespace vellmora

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--calls") == 0) {
    return vellmora::CountedCalls(std::atol(argv[2]), argc >= 4 ? argv[3] : "visible");
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
