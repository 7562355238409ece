// SPDX-License-Identifier: GPL-3.0-or-later
// The modifier over long runs against vellmora-sim: the game started and ended a thousand
// times (shown, minimised and restored, with the class Wine gives it, killed or asked to end),
// and a run attached with every switch and lock of every page on. Open files, X resources and
// memory must not grow with the cycles or the minutes.
//
// VELLMORA_ATTACH_CYCLES and VELLMORA_SOAK_MINUTES lengthen or shorten the two runs (the
// thirty-minute run of docs/RELIABILITY.md is VELLMORA_SOAK_MINUTES=30).

#include <gtest/gtest.h>
#include <signal.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QTabWidget>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppContext.h"
#include "core/FormTimer.h"
#include "platform/SystemPlatform.h"
#include "program/MainWindow.h"
#include "tests/e2e/E2ESupport.h"
#include "tests/fixtures/WholeWindow.h"
#include "tests/linux/X11TestWindows.h"
#include "tests/support/ResourceUse.h"
#include "tests/support/SimProcess.h"

namespace vellmora {
namespace {

using test::ResourceUse;
using test::RunFor;
using test::SampleOwnResourceUse;
using test::WaitUntil;

const QString kWaiting = QStringLiteral("等待游戏运行");
const QString kAttached = QStringLiteral("VellmoraV1.2版运行中");

constexpr int kDefaultCycles = 1000;
constexpr int kDefaultSoakMinutes = 2;
// Cycles and minutes before the first sample that later ones are held against: Qt and the
// backends fill their caches (fonts, atoms, the catalogues' names) in the first ones.
constexpr int kWarmUpCycles = 50;
// How far the heap in use may move between that sample and the last. A leak of one record a
// cycle (a window entry, a region list, a string of the version text) grows it by tens of KiB
// over a thousand cycles; what malloc keeps in its caches stays well under this.
constexpr int64_t kHeapBoundBytes = 256 * 1024;
constexpr int64_t kResidentBoundKiB = 4 * 1024;
// A switch's sound plays on a thread of its own that holds the sound device (and the files
// behind it) until the clip ends: the samples compared are taken once the clips have ended.
constexpr int kSoundsEndMs = 2000;

// What the samples compared are taken after: the clips played, and Qt's pooled threads (work
// Qt hands to threads of its own; each holds a file until it expires, 30 s after its last
// job) ended.
ResourceUse SampleAtRest() {
  RunFor(kSoundsEndMs);
  QThreadPool::globalInstance()->waitForDone();
  return SampleOwnResourceUse();
}
constexpr long kIconicState = 3;
constexpr long kNormalState = 1;

int EnvironmentNumber(const char* name, int fallback) {
  bool valid = false;
  const int value = qEnvironmentVariableIntValue(name, &valid);
  return valid && value > 0 ? value : fallback;
}

class LongRunE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
      GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    }
    windows_ = X11TestWindows::Connect();
    ASSERT_TRUE(windows_);
    window_.show();
    status_ = window_.findChild<QLabel*>(QStringLiteral("透明标签13"));
    ASSERT_NE(status_, nullptr);
    // No switch answers with a message box, but a run this long must not hang on one.
    dialogCloser_.setInterval(200);
    QObject::connect(&dialogCloser_, &QTimer::timeout, [this] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        dialogs_.push_back(modal->windowTitle().toStdString());
        modal->close();
      }
    });
    dialogCloser_.start();
  }

  void TearDown() override { EXPECT_TRUE(dialogs_.empty()) << dialogs_.front(); }

  bool AttachedTo(pid_t pid) const {
    return status_->text() == kAttached && context_.session.TargetPid == pid;
  }

  // Runs the attach tick every 20 ms instead of every second until `condition` holds: the
  // tick is the monitor's own, only sooner.
  bool TickUntil(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < timeoutMs) {
      emit window_.attachTimer().ticked();
      if (condition()) {
        return true;
      }
      RunFor(20);
    }
    return condition();
  }

  int32_t GameWindow() {
    return context_.discovery.FindWindowBy({}, AttachMonitor::kGameWindowClass,
                                           AttachMonitor::kGameWindowTitle);
  }

  // Every check box of every page switched on, as a player would click them: the locks, the
  // automatic walks and clears, the options. Switches that exclude each other end with one on.
  int SwitchEverythingOn() {
    for (int page = 0; page < window_.pages().count(); ++page) {
      window_.pages().setCurrentIndex(page);  // the game-table pages build their boxes now
    }
    int switchedOn = 0;
    for (int round = 0; round < 2; ++round) {
      for (QCheckBox* box : window_.findChildren<QCheckBox*>()) {
        if (box->isEnabled() && !box->isChecked()) {
          box->click();
          switchedOn += box->isChecked() ? 1 : 0;
        }
      }
    }
    return switchedOn;
  }

  std::vector<FormTimer*> RunningTimers() {
    std::vector<FormTimer*> running;
    for (FormTimer* timer : window_.findChildren<FormTimer*>()) {
      if (timer->isRunning()) {
        running.push_back(timer);
      }
    }
    return running;
  }

  static void ExpectFlat(const ResourceUse& first, const ResourceUse& last, const char* run) {
    SCOPED_TRACE(run);
    EXPECT_EQ(last.openFiles, first.openFiles);
    EXPECT_EQ(last.x11Resources, first.x11Resources);
    EXPECT_LE(last.heapInUseBytes - first.heapInUseBytes, kHeapBoundBytes);
#if !defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer keeps freed memory in a quarantine of up to 256 MiB: there the resident
    // set grows by design, and the heap in use and the leak check say what leaks.
    EXPECT_LE(last.residentKiB - first.residentKiB, kResidentBoundKiB);
#endif
  }

  AppContext context_{CreateSystemPlatform()};
  test::WholeWindow window_{context_};
  QLabel* status_ = nullptr;
  std::unique_ptr<X11TestWindows> windows_;
  QTimer dialogCloser_;
  std::vector<std::string> dialogs_;
};

enum class GameKind { Shown, MinimisedAndRestored, UnderWine };

const char* Describe(GameKind kind) {
  switch (kind) {
    case GameKind::Shown:
      return "shown";
    case GameKind::MinimisedAndRestored:
      return "minimised and restored";
    case GameKind::UnderWine:
      return "with the Wine class";
  }
  return "";
}

TEST_F(LongRunE2ETest, GameStartedAndEndedAThousandTimesLeavesNothingBehind) {
  const int cycles = EnvironmentNumber("VELLMORA_ATTACH_CYCLES", kDefaultCycles);
  // The count sees what this process makes on the X server, or a leak there would go unseen.
  const int64_t resourcesBefore = SampleOwnResourceUse().x11Resources;
  ASSERT_GE(resourcesBefore, 0) << "the X server does not count its clients' resources";
  const uint32_t probe = windows_->Create();
  EXPECT_EQ(SampleOwnResourceUse().x11Resources, resourcesBefore + 1);
  windows_->Destroy(probe);

  window_.attachTimer().setPeriod(0);  // ticked by the test, sooner than once a second
  ASSERT_TRUE(TickUntil([&] { return status_->text() == kWaiting; }, 3000));
  // Locks and switches run through the cycles: their timers meet every game and no game.
  SwitchEverythingOn();

  RefreshTimers& refresh = window_.refreshTimers();
  const std::vector<FormTimer*> refreshTimers = {&refresh.attributes(), &refresh.roster(),
                                                 &refresh.battle(), &refresh.titles(),
                                                 &refresh.misc()};
  ResourceUse first;
  QElapsedTimer run;
  run.start();
  int kinds[3] = {0, 0, 0};
  for (int cycle = 0; cycle < cycles; ++cycle) {
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    const auto kind = static_cast<GameKind>(cycle % 3);
    SCOPED_TRACE(Describe(kind));
    ++kinds[cycle % 3];
    test::SimLaunch launch;
    if (kind == GameKind::UnderWine) {
      launch.arguments = {"--wine"};
    }
    test::SimProcess sim;
    ASSERT_TRUE(sim.Start(launch)) << sim.error();
    ASSERT_TRUE(TickUntil([&] { return AttachedTo(sim.pid()); }, 5000))
        << "status " << status_->text().toStdString();
    // One refresh of every page against this game.
    for (FormTimer* timer : refreshTimers) {
      emit timer->ticked();
    }

    if (kind == GameKind::MinimisedAndRestored) {
      const int32_t game = GameWindow();
      ASSERT_GT(game, 0);
      const auto handle = static_cast<uint32_t>(game);
      windows_->Unmap(handle);
      windows_->SetWmState(handle, kIconicState);
      emit window_.attachTimer().ticked();
      EXPECT_TRUE(AttachedTo(sim.pid())) << "a minimised game was let go";
      EXPECT_TRUE(refresh.attributes().isRunning());
      ASSERT_TRUE(windows_->MapAndWait(handle));
      windows_->SetWmState(handle, kNormalState);
      emit window_.attachTimer().ticked();
      EXPECT_TRUE(AttachedTo(sim.pid())) << "a restored game was let go";
    }

    // Half the games are killed, half are asked to end and close their window themselves.
    if ((cycle / 3) % 2 == 0) {
      sim.Kill();
    } else {
      sim.Terminate(SIGTERM);
    }
    ASSERT_TRUE(TickUntil([&] { return status_->text() == kWaiting; }, 5000))
        << "status " << status_->text().toStdString();
    for (FormTimer* timer : refreshTimers) {
      EXPECT_FALSE(timer->isRunning()) << timer->objectName().toStdString();
    }

    if (cycle + 1 == std::min(kWarmUpCycles, cycles)) {
      first = SampleAtRest();
      std::printf("LongRunE2ETest: after %d cycles: %s\n", cycle + 1, first.Describe().c_str());
    } else if ((cycle + 1) % 100 == 0) {
      std::printf("LongRunE2ETest: after %d cycles: %s\n", cycle + 1,
                  SampleOwnResourceUse().Describe().c_str());
    }
    std::fflush(stdout);
    if (HasFatalFailure()) {
      return;
    }
  }
  const ResourceUse last = SampleAtRest();
  std::printf(
      "LongRunE2ETest: %d attach and detach cycles (%d shown, %d minimised and restored, %d with "
      "the Wine class) in %.1f s; from cycle %d to the end: files %d -> %d, X resources %lld -> "
      "%lld, heap in use %+lld bytes, resident %+lld KiB\n",
      cycles, kinds[0], kinds[1], kinds[2], run.elapsed() / 1000.0, std::min(kWarmUpCycles, cycles),
      first.openFiles, last.openFiles, static_cast<long long>(first.x11Resources),
      static_cast<long long>(last.x11Resources),
      static_cast<long long>(last.heapInUseBytes - first.heapInUseBytes),
      static_cast<long long>(last.residentKiB - first.residentKiB));
  ExpectFlat(first, last, "attach and detach cycles");
}

TEST_F(LongRunE2ETest, EverySwitchAndLockOnForMinutesStaysFlat) {
  const int minutes = EnvironmentNumber("VELLMORA_SOAK_MINUTES", kDefaultSoakMinutes);
  test::SimProcess sim;
  test::SimLaunch launch;
  launch.arguments = {"--battle"};
  ASSERT_TRUE(sim.Start(launch)) << sim.error();
  ASSERT_TRUE(WaitUntil([&] { return AttachedTo(sim.pid()); }, 5000));
  // The game in front, as while playing: the hotkeys come on at the next refresh.
  const int32_t game = GameWindow();
  ASSERT_GT(game, 0);
  windows_->Focus(static_cast<uint32_t>(game));
  const int switchedOn = SwitchEverythingOn();
  const size_t timers = RunningTimers().size();
  ASSERT_GT(switchedOn, 40);

  // A sample every ten seconds; the first one after a tenth of the run (at least ten
  // seconds) is the one the end is held against, and the CPU share is taken from it on.
  const int totalSeconds = minutes * 60;
  const int warmUpSeconds = std::max(10, totalSeconds / 10 - totalSeconds / 10 % 10);
  ResourceUse first;
  ResourceUse lastInRun;
  ResourceUse largest;
  QElapsedTimer measured;
  for (int second = 10; second <= totalSeconds; second += 10) {
    test::RunLikeTheTool(10000);
    ASSERT_TRUE(sim.running()) << "the stand-in ended during the run";
    ASSERT_TRUE(AttachedTo(sim.pid()));
    const bool compared = second == warmUpSeconds;
    const ResourceUse now = compared ? SampleAtRest() : SampleOwnResourceUse();
    if (compared) {
      first = now;
      measured.start();
    }
    lastInRun = now;
    largest.openFiles = std::max(largest.openFiles, now.openFiles);
    largest.x11Resources = std::max(largest.x11Resources, now.x11Resources);
    largest.heapInUseBytes = std::max(largest.heapInUseBytes, now.heapInUseBytes);
    largest.residentKiB = std::max(largest.residentKiB, now.residentKiB);
    if (second % 60 == 0) {
      std::printf("LongRunE2ETest: minute %d: %s\n", second / 60, now.Describe().c_str());
      std::fflush(stdout);
    }
  }
  // The share of one core the window used while asleep between its timers' ticks.
  const double cpuShare = minutes * 60 > warmUpSeconds
                              ? (lastInRun.cpuSeconds - first.cpuSeconds) /
                                    (static_cast<double>(measured.elapsed()) / 1000.0) * 100.0
                              : 0.0;
  const ResourceUse last = SampleAtRest();
  std::printf(
      "LongRunE2ETest: %d switches on, %zu timers running, %d minutes attached; from %d s to the "
      "end: files %d -> %d (most %d), X resources %lld -> %lld (most %lld), heap in use %+lld "
      "bytes "
      "(most %lld KiB), resident %+lld KiB (most %lld KiB); CPU %.3f %% of one core\n",
      switchedOn, timers, minutes, warmUpSeconds, first.openFiles, last.openFiles,
      largest.openFiles, static_cast<long long>(first.x11Resources),
      static_cast<long long>(last.x11Resources), static_cast<long long>(largest.x11Resources),
      static_cast<long long>(last.heapInUseBytes - first.heapInUseBytes),
      static_cast<long long>(largest.heapInUseBytes / 1024),
      static_cast<long long>(last.residentKiB - first.residentKiB),
      static_cast<long long>(largest.residentKiB), cpuShare);
  ExpectFlat(first, last, "every switch and lock on");
}

}  // namespace
}  // namespace vellmora

int main(int argc, char* argv[]) {
  return vellmora::test::RunOffscreenTests(argc, argv);
}
