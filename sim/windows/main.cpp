// SPDX-License-Identifier: GPL-3.0-or-later
// vellmora-sim.exe: the stand-in for Vellmora QRX7A v1.2 as a Windows program, run by Wine as
// the game is. The game core lays out the game's memory at the game's addresses in the shape
// Wine gives a loaded image; this host adds the Win32 window, the clock and the options.

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "CodePageDecoder.h"
#include "GameMemory.h"
#include "GameWindow.h"
#include "GameWorld.h"
#include "SimCommandLine.h"
#include "WineImageMemory.h"
#include "WorldClock.h"

namespace {

constexpr int kExitMemoryTaken = 2;
constexpr int kExitNoWindow = 3;

// The process id is Wine's Windows one, not the Linux one: the line says only that the game
// is up, and whoever started the program knows its process.
void AnnounceReady() {
  std::printf("vellmora-sim ready\n");
  std::fflush(stdout);
}

int RunMessageLoop() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

}  // namespace

int main(int argc, char** argv) {
  // Lines end in "\n" as whoever reads them on Linux expects, not in the C library's "\r\n".
  _setmode(_fileno(stdout), _O_BINARY);
  // The memory comes first, before anything else of the program takes addresses.
  std::string error;
  const std::unique_ptr<vellmora::sim::WineImageMemory> image =
      vellmora::sim::WineImageMemory::Reserve(error);
  if (!image) {
    std::fprintf(stderr, "vellmora-sim: %s\n", error.c_str());
    return kExitMemoryTaken;
  }

  std::vector<std::unique_ptr<vellmora::sim::GameSystem>> systems =
      vellmora::sim::CreateGameSystems();
  const vellmora::sim::ProgramOptions program{
      "vellmora-sim.exe",
      VELLMORA_VERSION,
      "Stand-in for Vellmora QRX7A v1.2 as a Windows program: the game's memory at its fixed "
      "addresses, shaped as Wine maps the game's image, a living clock and battle mode, and the "
      "game's window.",
      {},
      vellmora::sim::SwitchesOf(systems)};
  const vellmora::sim::CommandLineResult commandLine = vellmora::sim::ParseCommandLine(
      program, std::vector<std::string>(argv + 1, argv + argc), std::random_device{}());
  std::fputs(commandLine.output.c_str(), stdout);
  std::fputs(commandLine.error.c_str(), stderr);
  if (!commandLine.options) {
    return commandLine.exit_code;
  }
  const vellmora::sim::SimOptions& options = *commandLine.options;

  const std::vector<vellmora::sim::MemoryRegion> regions = image->Regions();
  vellmora::sim::GameMemory memory(regions, image->heap());
  const vellmora::sim::CodePageDecoder decoder;
  vellmora::sim::GameWorld world(memory, options.world, decoder, std::move(systems));
  // The save is laid out: from now on the game's code is read-only, as its loader maps it.
  if (!image->ProtectCode(error)) {
    std::fprintf(stderr, "vellmora-sim: %s\n", error.c_str());
    return kExitMemoryTaken;
  }
  memory.SealCode();

  if (options.headless) {
    // A thread timer drives the clock: no window, the same message loop.
    vellmora::sim::WorldClock clock(world);
    SetTimer(nullptr, 0, vellmora::sim::WorldClock::kTickMilliseconds, nullptr);
    AnnounceReady();
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      if (message.message == WM_TIMER && message.hwnd == nullptr) {
        clock.Tick();
      }
    }
    return 0;
  }

  vellmora::sim::GameWindow window(world, decoder, &AnnounceReady);
  if (!window.Create(GetModuleHandleW(nullptr))) {
    std::fprintf(stderr, "vellmora-sim: cannot create the game's window (Windows error %lu)\n",
                 GetLastError());
    return kExitNoWindow;
  }
  window.Show();
  return RunMessageLoop();
}
