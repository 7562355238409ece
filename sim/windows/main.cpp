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
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "CodePageDecoder.h"
#include "GameMemory.h"
#include "GameWindow.h"
#include "GameWorld.h"
#include "WineImageMemory.h"
#include "WorldClock.h"

namespace {

using vellmora::sim::WorldSettings;

constexpr int kExitBadOptions = 1;
constexpr int kExitMemoryTaken = 2;
constexpr int kExitNoWindow = 3;

struct SimOptions {
  WorldSettings world;
  bool headless = false;
};

void PrintHelp(const std::vector<vellmora::sim::SimSwitch>& switches) {
  std::printf(
      "Usage: vellmora-sim.exe [options]\n"
      "Stand-in for Vellmora QRX7A v1.2 as a Windows program: the game's memory at its fixed\n"
      "addresses, shaped as Wine maps the game's image, a living clock and battle mode, and the\n"
      "game's window.\n\n"
      "  --version-text <text>  Version text the game shows instead of QRX7A v1.2.\n"
      "  --battle               Start in battle mode.\n"
      "  --headless             No window: only the game's memory and clock.\n"
      "  --seed <n>             Seed of the game's randomness.\n");
  for (const vellmora::sim::SimSwitch& option : switches) {
    std::printf("  --%-21s %s\n", option.name.c_str(), option.description.c_str());
  }
}

// Returns no options when the program should exit with `exit_code` (after --help or an error).
std::optional<SimOptions> ParseOptions(int argc, char** argv,
                                       const std::vector<vellmora::sim::SimSwitch>& switches,
                                       int& exit_code) {
  SimOptions options;
  options.world.seed = std::random_device{}();
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    const bool hasValue = i + 1 < argc;
    if (argument == "--help" || argument == "-h") {
      PrintHelp(switches);
      exit_code = 0;
      return std::nullopt;
    }
    if (argument == "--battle") {
      options.world.start_in_battle = true;
    } else if (argument == "--headless") {
      options.headless = true;
    } else if (argument == "--version-text" && hasValue) {
      options.world.version_text = argv[++i];
    } else if (argument == "--seed" && hasValue) {
      char* end = nullptr;
      const char* text = argv[++i];
      options.world.seed = std::strtoull(text, &end, 10);
      if (*text == '\0' || *end != '\0') {
        std::fprintf(stderr, "vellmora-sim: --seed needs a whole number, not %s\n", text);
        exit_code = kExitBadOptions;
        return std::nullopt;
      }
    } else {
      bool known = false;
      for (const vellmora::sim::SimSwitch& option : switches) {
        if (argument == "--" + option.name) {
          options.world.switches.insert(option.name);
          known = true;
        }
      }
      if (!known) {
        std::fprintf(stderr, "vellmora-sim: unknown option %s (see --help)\n", argv[i]);
        exit_code = kExitBadOptions;
        return std::nullopt;
      }
    }
  }
  return options;
}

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
  const std::vector<vellmora::sim::SimSwitch> switches = vellmora::sim::SwitchesOf(systems);
  int exit_code = 0;
  const std::optional<SimOptions> options = ParseOptions(argc, argv, switches, exit_code);
  if (!options) {
    return exit_code;
  }

  const std::vector<vellmora::sim::MemoryRegion> regions = image->Regions();
  vellmora::sim::GameMemory memory(regions, image->heap());
  const vellmora::sim::CodePageDecoder decoder;
  vellmora::sim::GameWorld world(memory, options->world, decoder, std::move(systems));

  if (options->headless) {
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
