// SPDX-License-Identifier: GPL-3.0-or-later
// The memory transfers of a recorded run of vellmora_windows_cpu_share.exe made again against
// the Windows stand-in, at the times they were made, over and over, and nothing else: no
// window, no message loop, no window search. bench/cpu measures it as it measures the window
// (VELLMORA_WINDOWS_CPU_SHARE names this program), which gives what the transfers alone cost
// under Wine, the floor under the window's figure.
//   vellmora_windows_transfer_replay.exe [RECORDING]
// RECORDING (or, without it, the file VELLMORA_TRANSFER_REPLAY names): the lines the window wrote
// with VELLMORA_CPU_SHARE_RECORD set. The recording is played in a cycle of whole seconds (the
// beats' periods divide a second). It speaks the window's protocol on its standard output:
// "attached", "ready 0 on", "state on attached TRANSFERS WRITES" for each "state" on its standard
// input (answered after the next transfer, within a beat), until "quit".

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/CountingProcessMemory.h"
#include "bench/windows/TransferRecord.h"
#include "core/AttachMonitor.h"
#include "core/WindowDiscovery.h"
#include "platform/windows/WindowsDesktop.h"
#include "platform/windows/WindowsProcessMemory.h"

namespace {

// Written from the main thread only: the input thread asks for the state through a flag.
void Say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

// The game's process, found as the attach tick finds it; 0 when its window did not come.
int32_t GameProcess() {
  vellmora::WindowsDesktop desktop;
  const vellmora::WindowDiscovery discovery(desktop);
  for (int attempt = 0; attempt < 600; ++attempt) {
    if (const auto window =
            discovery.FindWindowEntryBy({}, vellmora::AttachMonitor::kGameWindowClass,
                                        vellmora::AttachMonitor::kGameWindowTitle)) {
      return vellmora::WindowDiscovery::ProcessIdOfEntry(*window);
    }
    Sleep(100);
  }
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  using namespace vellmora;
  using bench::RecordedTransfer;
  using Clock = std::chrono::steady_clock;
  const char* fromEnvironment = std::getenv("VELLMORA_TRANSFER_REPLAY");
  const std::string path = argc == 2 ? argv[1] : fromEnvironment ? fromEnvironment : "";
  if (path.empty()) {
    Say("failed usage: vellmora_windows_transfer_replay.exe RECORDING");
    return 2;
  }
  std::vector<RecordedTransfer> transfers;
  std::ifstream recording(path);
  for (std::string line; std::getline(recording, line);) {
    if (auto transfer = RecordedTransfer::FromLine(line)) {
      transfers.push_back(std::move(*transfer));
    }
  }
  if (transfers.empty()) {
    Say("failed no transfers in " + path);
    return 1;
  }
  const int64_t cycleMs = (transfers.back().atMs / 1000 + 1) * 1000;
  const int32_t game = GameProcess();
  if (game == 0) {
    Say("failed no game window");
    return 1;
  }
  Say("attached");
  Say("ready 0 on");

  std::atomic<bool> quit{false};
  std::atomic<bool> stateAsked{false};
  const Clock::time_point start = Clock::now();
  std::thread input([&] {
    std::string line;
    while (std::getline(std::cin, line) && line.rfind("quit", 0) != 0) {
      if (line.rfind("state", 0) == 0) {
        stateAsked = true;
      }
    }
    quit = true;
  });

  // Counted as the window counts its transfers (a region-end lookup is none).
  bench::CountingProcessMemory memory(std::make_unique<WindowsProcessMemory>());
  const auto sayStateIfAsked = [&] {
    if (!stateAsked.exchange(false)) {
      return;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    char figures[64];
    std::snprintf(figures, sizeof figures, " %.1f %.1f",
                  static_cast<double>(memory.transfers) / seconds,
                  static_cast<double>(memory.writes) / seconds);
    Say(std::string("state on attached") + figures);
  };
  std::vector<std::vector<std::byte>> buffers;
  for (int64_t cycle = 0; !quit; ++cycle) {
    for (const RecordedTransfer& transfer : transfers) {
      std::this_thread::sleep_until(start +
                                    std::chrono::milliseconds(cycle * cycleMs + transfer.atMs));
      if (quit) {
        break;
      }
      switch (transfer.kind) {
        case RecordedTransfer::Kind::Read: {
          std::vector<std::byte> out(transfer.size);
          memory.Read(game, transfer.address, out);
          break;
        }
        case RecordedTransfer::Kind::Write:
          memory.Write(game, transfer.address, transfer.bytes);
          break;
        case RecordedTransfer::Kind::Gathered: {
          buffers.resize(transfer.ranges.size());
          std::vector<ProcessMemory::ReadRange> ranges;
          for (size_t index = 0; index < transfer.ranges.size(); ++index) {
            buffers[index].resize(transfer.ranges[index].second);
            ranges.push_back({transfer.ranges[index].first, buffers[index]});
          }
          memory.ReadRanges(game, ranges);
          break;
        }
        case RecordedTransfer::Kind::RegionEnd:
          memory.RegionEnd(game, transfer.address);
          break;
      }
      sayStateIfAsked();
    }
  }
  input.join();
  return 0;
}
