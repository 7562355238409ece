// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows build's window with every switch and lock on, for bench/cpu (its "windows" way):
// the window of vellmora-modifier.exe (the same libraries and the same set-up as its main()),
// attached to the Windows stand-in in the same Wine prefix, every page visited and every check
// box clicked as bench/cpu does in the Linux build. Its CPU is measured from outside, by the
// program that starts it; this one only gets there and says so, on its standard output:
//   attached                    the game is attached (the starter then puts the game in front)
//   ready SWITCHES HOTKEYS      everything on, SWITCHES clicks left a box checked, HOTKEYS is
//                               "on" when the hotkeys came on with the game in front, then five
//                               seconds for the switches' sounds and the timers to settle
//   state HOTKEYS ATTACHED TRANSFERS WRITES
//                               answer to "state" on its standard input: TRANSFERS is the
//                               memory transfers a second since "ready", WRITES the writes
//                               among them
//   failed REASON
// It then runs the window's own event loop, as the tool does, until "quit" on its standard
// input (or the input closes).

#include <windows.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>
#include <thread>

#include "app/AppContext.h"
#include "bench/support/CountingProcessMemory.h"
#include "bench/support/EverythingOn.h"
#include "bench/windows/TransferRecord.h"
#include "core/AttachMonitor.h"
#include "history/PlayerInputApplication.h"
#include "platform/SystemPlatform.h"
#include "program/MainWindow.h"
#include "program/windows/UiFonts.h"

namespace vellmora {
namespace {

void Say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

// Runs the event loop until `condition` holds or `timeoutMs` have passed.
bool PumpUntil(const std::function<bool()>& condition, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    if (clock.elapsed() > timeoutMs) {
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(10);
  }
  return true;
}

bool HotkeysOn(AppContext& context) {
  const auto& records = context.hotkeys.records();
  return std::any_of(records.begin(), records.end(),
                     [](const HotkeyRecord& record) { return record.id != 0; });
}

}  // namespace
}  // namespace vellmora

int main(int argc, char* argv[]) {
  using namespace vellmora;
  PlayerInputApplication application(argc, argv);
  DrawUiFontsWithGdiFaces();  // as the program's main() does, before any widget
  Platform platform = CreateSystemPlatform();
  // VELLMORA_CPU_SHARE_RECORD=FILE: every transfer from "ready" on is written to FILE, for
  // vellmora_windows_transfer_replay.exe.
  // The file outlives the memory that writes to it, which the window's context owns.
  bench::RecordingProcessMemory* recording = nullptr;
  struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::unique_ptr<std::FILE, CloseFile> recordingFile;
  if (const QString path = qEnvironmentVariable("VELLMORA_CPU_SHARE_RECORD"); !path.isEmpty()) {
    recordingFile.reset(_wfopen(reinterpret_cast<const wchar_t*>(path.utf16()), L"w"));
    auto recordingMemory = std::make_unique<bench::RecordingProcessMemory>(
        std::move(platform.memory), recordingFile.get());
    recording = recordingMemory.get();
    platform.memory = std::move(recordingMemory);
  }
  auto countingMemory = std::make_unique<bench::CountingProcessMemory>(std::move(platform.memory));
  bench::CountingProcessMemory& counting = *countingMemory;
  platform.memory = std::move(countingMemory);
  AppContext context(std::move(platform));
  MainWindow window(context);
  window.WatchPlayerInput(application);
  window.resize(1280, 800);
  // The player keeps the tool beside the game (the stand-in's window is 560 wide at 40, 40)
  // and the pointer on the game. Wine follows the pointer over its own windows by polling:
  // left over the tool's window, the poll alone would cost more than the tool.
  window.move(640, 0);
  window.show();

  if (!PumpUntil([&] { return bench::ShowsAttached(window); }, 60000)) {
    Say("failed not attached: " + bench::StatusText(window));
    return 1;
  }
  Say("attached");
  // The starter puts the game's window in front; the refresh switches the hotkeys on within a
  // second of that.
  // Where the display's focus does not reach Wine (no window manager offers it), the
  // modifier, whose window is in front, hands the front to the game's window as a click on it
  // would: Windows lets the program in front do that.
  const bool hotkeysOn = PumpUntil(
      [&] {
        if (HotkeysOn(context)) {
          return true;
        }
        const int32_t game = context.discovery.FindWindowBy({}, AttachMonitor::kGameWindowClass,
                                                            AttachMonitor::kGameWindowTitle);
        if (game > 0 &&
            context.platform.desktop->ForegroundWindow() != static_cast<WindowHandle>(game)) {
          ::SetForegroundWindow(reinterpret_cast<HWND>(static_cast<intptr_t>(game)));
        }
        return false;
      },
      30000);
  if (!hotkeysOn) {
    const WindowHandle front = context.platform.desktop->ForegroundWindow();
    Say("note the window in front is " + std::to_string(front) + " of process " +
        std::to_string(context.discovery.ProcessIdOfWindow(front)) + ", the game is process " +
        std::to_string(context.session.TargetPid));
  }
  // VELLMORA_CPU_SHARE_NOTHING_ON=1: the window attached with the hotkeys on and nothing
  // switched on, the floor under the switches' cost.
  const int switchedOn = qEnvironmentVariableIntValue("VELLMORA_CPU_SHARE_NOTHING_ON")
                             ? 0
                             : bench::SwitchEverythingOn(window);
  PumpUntil([] { return false; }, 5000);
  Say("ready " + std::to_string(switchedOn) + (hotkeysOn ? " on" : " off"));
  if (recording != nullptr) {
    recording->Start();
  }
  const int64_t transfersAtReady = counting.transfers;
  const int64_t writesAtReady = counting.writes;
  QElapsedTimer sinceReady;
  sinceReady.start();

  // The starter's requests, read on a thread of their own and answered on the window's.
  std::thread input([&] {
    std::string line;
    while (std::getline(std::cin, line) && line.rfind("quit", 0) != 0) {
      if (line.rfind("state", 0) == 0) {
        QMetaObject::invokeMethod(&window, [&] {
          const double seconds = static_cast<double>(sinceReady.elapsed()) / 1000.0;
          char transfers[64];
          std::snprintf(transfers, sizeof transfers, " %.1f %.1f",
                        static_cast<double>(counting.transfers - transfersAtReady) / seconds,
                        static_cast<double>(counting.writes - writesAtReady) / seconds);
          Say(std::string("state ") + (HotkeysOn(context) ? "on" : "off") +
              (bench::ShowsAttached(window) ? " attached" : " detached") + transfers);
        });
      }
    }
    QMetaObject::invokeMethod(&application, &QCoreApplication::quit, Qt::QueuedConnection);
  });
  const int status = application.exec();
  input.join();
  return status;
}
