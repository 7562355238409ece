// SPDX-License-Identifier: GPL-3.0-or-later
// The game dies under the modifier: vellmora-sim is killed (SIGKILL) at a random moment while
// the whole window refreshes, locks, walks, runs bulk buttons, takes typed edits and answers
// hotkeys with the game in front. Each time the window must come back to waiting for the game
// within one attach period and a margin, stay usable, and attach to the next game started.
//
// The randomness is seeded (printed at the start; VELLMORA_KILL_SEED replays a run), the kill
// comes from a thread of its own so that it may land in the middle of any handler, and a
// watchdog ends the run with the cycle's history when the window stops answering.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/AppContext.h"
#include "app/NumberEdit.h"
#include "platform/SystemPlatform.h"
#include "program/MainWindow.h"
#include "tests/e2e/E2ESupport.h"
#include "tests/fixtures/WholeWindow.h"
#include "tests/hotkeys/PlayerKeys.h"
#include "tests/support/ProcMem.h"
#include "tests/support/SimProcess.h"

namespace vellmora {
namespace {

using Clock = std::chrono::steady_clock;
using Millis = std::chrono::milliseconds;
using test::RunFor;
using test::WaitUntil;

const QString kWaiting = QStringLiteral("等待游戏运行");
const QString kAttached = QStringLiteral("VellmoraV1.2版运行中");

constexpr int kCycles = 100;
constexpr uint32_t kDefaultSeed = 20121010;
// How late the status may come back after the kill: the attach timer's period, plus room for a
// busy machine (two shared cores, builds running beside the test) to run the tick late and for
// the X server to drop the dead game's window.
constexpr int kStatusMarginMs = 500;
constexpr int kStatusBoundMs = MainWindow::kAttachPeriodMs + kStatusMarginMs;
// A kill lands anywhere within one refresh period after the attach (the refresh timers start
// at the attach, the locks at the player's clicks): it meets every timer in every phase. With
// the game in front the hotkeys come on at the first refresh, a period after the attach: in
// those cycles the kill comes in the second period.
constexpr int kKillPeriodMs = 1000;
constexpr int kHotkeysOnAfterMs = 1100;
// The window must run a queued call within this long once the game is gone.
constexpr int kResponseBoundMs = 500;
// With no progress for this long the window is taken as hung.
constexpr auto kHangLimit = std::chrono::seconds(60);

// The party's money, typed in at every attach and read back from the new game.
constexpr uint32_t kMoneyAddr = 0xC0F160 + 0x1b84;

// Buttons that work on the game without asking the player anything: the map walks, the bulk
// buttons of the items, map and skills pages, the speeds, the data loads. (The roster's and two
// affinity buttons may answer with a message box, and the registry tools change files outside
// the game: they stay out.)
const char* const kButtons[] = {
    // map walks and map tools
    "超级按钮1", "超级按钮6", "超级按钮5", "超级按钮38", "超级按钮34", "超级按钮43", "超级按钮2",
    "超级按钮3", "超级按钮4", "超级按钮37", "超级按钮41", "超级按钮45", "超级按钮44", "超级按钮35",
    "超级按钮7", "超级按钮8", "超级按钮9", "超级按钮10", "超级按钮11", "超级按钮12", "超级按钮13",
    "超级按钮14", "超级按钮81", "超级按钮40", "超级按钮39",
    // items, compendium, experience, story
    "超级按钮30", "超级按钮31", "超级按钮65", "超级按钮80", "超级按钮55", "超级按钮56",
    "超级按钮32", "超级按钮33", "超级按钮76", "超级按钮78", "超级按钮77", "超级按钮79",
    "超级按钮66",
    // skills and equipment
    "超级按钮20", "超级按钮21", "超级按钮22", "超级按钮23", "超级按钮24", "超级按钮25",
    "超级按钮26", "超级按钮68",
    // other page: =255, favourites, leader, speeds, encounters, data load
    "超级按钮16", "超级按钮42", "超级按钮46", "超级按钮47", "超级按钮69", "超级按钮58",
    "超级按钮59", "超级按钮60", "超级按钮61", "超级按钮62", "超级按钮63", "超级按钮64",
    "超级按钮57",
    // dialogue capture, titles refresh, control tables
    "超级按钮82", "超级按钮83", "超级按钮15", "超级按钮74"};

// Locks (check boxes that switch a timer of their own): 精, 气, 神 and the status times.
const char* const kLocks[] = {"选择框98", "选择框99", "选择框100", "选择框132"};

// Hotkeys of locks, walks and bulk buttons, pressed with the game in front.
struct Chord {
  const char* what;
  test::XTestHands::KeySymbol modifier;
  test::XTestHands::KeySymbol key;
};
const Chord kChords[] = {
    {"Alt+F1 精 lock", XK_Alt_L, XK_F1},
    {"Ctrl+F2 气 lock", XK_Control_L, XK_F2},
    {"Shift+F4 crit lock", XK_Shift_L, XK_F4},
    {"Alt+Q next outdoor item", XK_Alt_L, XK_q},
    {"Ctrl+E get every item", XK_Control_L, XK_e},
    {"Shift+4 all items 99", XK_Shift_L, XK_4},
    {"Alt+V next map element", XK_Alt_L, XK_v},
    {"Ctrl+N clear monsters", XK_Control_L, XK_n},
    {"Shift+Z next exit", XK_Shift_L, XK_z},
    {"Ctrl+S indoor save dialogue", XK_Control_L, XK_s},
    {"Shift+0 =255", XK_Shift_L, XK_0},
    {"Alt+Minus walk slower", XK_Alt_L, XK_minus},
};

// Pages whose boxes hold plain values of the party and the game (attributes, other, misc,
// titles): what a player types in while playing.
constexpr int kTypedPages[] = {0, 4, 5, 6};

// Children of this process that still run: every stand-in the test started must be gone.
int LiveChildren() {
  const std::string self = std::to_string(getpid());
  int children = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) {
      continue;
    }
    // pid (comm) state ppid ...: the command may hold spaces, the last ')' ends it.
    const auto close = line.rfind(')');
    if (close == std::string::npos) {
      continue;
    }
    std::string state;
    std::string parent;
    std::istringstream rest(line.substr(close + 1));
    rest >> state >> parent;
    children += parent == self ? 1 : 0;
  }
  return children;
}

// The state letter of /proc/PID/stat ('Z' for a process that died and waits to be reaped).
char ProcessState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const auto close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() ? line[close + 2] : '?';
}

// Ends the run when the window stops making progress, so a hang shows where it happened
// instead of waiting for the test's timeout. The stand-ins die with the test (they are
// started with a parent-death signal).
class Watchdog {
 public:
  Watchdog()
      : thread_([this] {
          while (!stop_) {
            std::this_thread::sleep_for(Millis(200));
            if (Clock::now() - Clock::time_point(Clock::duration(lastProgress_.load())) >
                kHangLimit) {
              std::lock_guard lock(mutex_);
              std::fprintf(stderr, "GameKillE2ETest: no progress for %lld s; last steps:\n%s\n",
                           static_cast<long long>(kHangLimit.count()), history_.c_str());
              std::fflush(stderr);
              std::abort();
            }
          }
        }) {}
  ~Watchdog() {
    stop_ = true;
    thread_.join();
  }
  void Progress(const std::string& step) {
    lastProgress_ = Clock::now().time_since_epoch().count();
    std::lock_guard lock(mutex_);
    history_ += step + "\n";
    if (history_.size() > 4000) {
      history_.erase(0, history_.size() - 4000);
    }
  }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<Clock::rep> lastProgress_{Clock::now().time_since_epoch().count()};
  std::mutex mutex_;
  std::string history_;
  std::thread thread_;
};

// Kills the stand-in from another thread after a delay, so the kill may land in the middle
// of whatever the window's thread is doing.
class DelayedKill {
 public:
  DelayedKill(pid_t pid, Millis delay)
      : thread_([this, pid, delay] {
          std::this_thread::sleep_for(delay);
          diedEarly_ = ProcessState(pid) == 'Z';
          // Taken before the signal: a tick that runs while the game dies counts as after it.
          const Clock::rep killedAt = Clock::now().time_since_epoch().count();
          kill(pid, SIGKILL);
          killedAt_ = killedAt;
        }) {}
  ~DelayedKill() { thread_.join(); }
  bool done() const { return killedAt_.load() != 0; }
  Clock::time_point killedAt() const {
    return Clock::time_point(Clock::duration(killedAt_.load()));
  }
  // The stand-in had ended by itself before the kill.
  bool diedEarly() const { return diedEarly_; }

 private:
  std::atomic<Clock::rep> killedAt_{0};
  std::atomic<bool> diedEarly_{false};
  std::thread thread_;
};

class GameKillE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
      GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    }
    window_.show();
    status_ = window_.findChild<QLabel*>(QStringLiteral("透明标签13"));
    ASSERT_NE(status_, nullptr);
    // Every status the monitor shows, with when: the moment the window is back to waiting is
    // taken from here, not from how often the test looks.
    QObject::connect(&window_.attachMonitor(), &AttachMonitor::statusShown, &window_,
                     [this](const QString& text) {
                       shown_.push_back({Clock::now(), text});
                     });
    // What the window had switched off when it let the game go.
    QObject::connect(&window_.attachMonitor(), &AttachMonitor::detached, &window_, [this] {
      detaches_.push_back({Clock::now(), RefreshPeriods(), HotkeysOn()});
    });
    for (auto* box : window_.findChildren<QCheckBox*>()) {
      checkBoxes_.push_back(box);
    }
    for (int page : kTypedPages) {
      for (auto* edit : window_.pages().widget(page)->findChildren<NumberEdit*>()) {
        if (edit->isEnabled() && !edit->isReadOnly()) {
          edits_.push_back(edit);
        }
      }
    }
    ASSERT_FALSE(checkBoxes_.empty());
    ASSERT_FALSE(edits_.empty());
  }

  template <typename T>
  T* Find(const char* name) {
    return window_.findChild<T*>(QString::fromUtf8(name));
  }

  void Type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  }

  QList<int> RefreshPeriods() {
    RefreshTimers& t = window_.refreshTimers();
    return {t.attributes().period(), t.roster().period(), t.battle().period(), t.titles().period(),
            t.misc().period()};
  }

  bool HotkeysOn() const {
    const auto& records = context_.hotkeys.records();
    return std::any_of(records.begin(), records.end(),
                       [](const HotkeyRecord& record) { return record.id != 0; });
  }

  // One random thing a player does; returns what it was.
  std::string RandomAction(std::mt19937& random, test::PlayerKeys& keys) {
    switch (std::uniform_int_distribution<int>(0, 5)(random)) {
      default: {  // a lock or switch of any page
        QCheckBox* box = checkBoxes_[random() % checkBoxes_.size()];
        box->click();
        return "click " + box->objectName().toStdString();
      }
      case 2: {  // a walk, a bulk button, a load
        const char* name = kButtons[random() % std::size(kButtons)];
        Find<QAbstractButton>(name)->click();
        return std::string("click ") + name;
      }
      case 3: {  // an edit typed in
        NumberEdit* edit = edits_[random() % edits_.size()];
        const QString text = QString::number(std::uniform_int_distribution<int>(0, 999)(random));
        Type(edit, text);
        return "type " + text.toStdString() + " into " + edit->objectName().toStdString();
      }
      case 4: {  // another page (its first visit loads its data) or another member
        if (random() % 2 == 0) {
          const int page = static_cast<int>(random() % window_.pages().count());
          window_.pages().setCurrentIndex(page);
          return "page " + std::to_string(page);
        }
        auto* member = Find<QComboBox>("组合框1");
        const int index = static_cast<int>(random() % member->count());
        member->setCurrentIndex(index);
        emit member->activated(index);
        return "member " + std::to_string(index);
      }
      case 5: {  // a hotkey with the game in front, once the hotkeys are on
        if (!HotkeysOn()) {
          return "hotkeys not on yet";
        }
        const Chord& chord = kChords[random() % std::size(kChords)];
        keys.Press({chord.modifier, chord.key});
        ++hotkeysPressed_;
        return std::string("hotkey ") + chord.what;
      }
    }
  }

  struct Shown {
    Clock::time_point at;
    QString text;
  };

  struct Detach {
    Clock::time_point at;
    QList<int> refreshPeriods;
    bool hotkeysOn;
  };

  AppContext context_{CreateSystemPlatform()};
  test::WholeWindow window_{context_};
  QLabel* status_ = nullptr;
  std::vector<Shown> shown_;
  std::vector<Detach> detaches_;
  int hotkeysPressed_ = 0;
  std::vector<QCheckBox*> checkBoxes_;
  std::vector<NumberEdit*> edits_;
};

TEST_F(GameKillE2ETest, GameKilledAtRandomMomentsIsLetGoAndFoundAgain) {
  const uint32_t seed = qEnvironmentVariableIsSet("VELLMORA_KILL_SEED")
                            ? qEnvironmentVariable("VELLMORA_KILL_SEED").toUInt()
                            : kDefaultSeed;
  std::printf("GameKillE2ETest: seed %u (VELLMORA_KILL_SEED=%u replays this run)\n", seed, seed);
  std::fflush(stdout);
  std::mt19937 random(seed);
  Watchdog watchdog;
  test::PlayerKeys keys;
  ASSERT_TRUE(keys.ready()) << "no XTest on the display";
  const std::unique_ptr<X11TestWindows> windows = X11TestWindows::Connect();
  ASSERT_TRUE(windows);
  ASSERT_TRUE(WaitUntil([&] { return status_->text() == kWaiting; }, 3000));

  const int cycles = qEnvironmentVariableIsSet("VELLMORA_KILL_CYCLES")
                         ? qEnvironmentVariable("VELLMORA_KILL_CYCLES").toInt()
                         : kCycles;
  QElapsedTimer run;
  run.start();
  std::vector<int> statusLatencies;
  int survived = 0;
  for (int cycle = 0; cycle < cycles; ++cycle) {
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    auto progress = [&](const std::string& step) {
      watchdog.Progress("cycle " + std::to_string(cycle) + ": " + step);
    };
    const bool battle = random() % 3 == 0;
    test::SimLaunch launch;
    if (battle) {
      launch.arguments = {"--battle"};
    }
    test::SimProcess sim;
    progress(battle ? "start the stand-in in battle" : "start the stand-in");
    ASSERT_TRUE(sim.Start(launch)) << sim.error();
    const pid_t pid = sim.pid();

    // Attached to the new game: its process, and an edit reaches its memory.
    ASSERT_TRUE(
        WaitUntil([&] { return status_->text() == kAttached && context_.session.TargetPid == pid; },
                  MainWindow::kAttachPeriodMs * 5))
        << "status " << status_->text().toStdString() << ", pid " << context_.session.TargetPid
        << " for the stand-in " << pid;
    const int money = std::uniform_int_distribution<int>(1, 9999999)(random);
    Type(Find<NumberEdit>("编辑框21"), QString::number(money));
    ASSERT_EQ(test::ReadU32(pid, kMoneyAddr), static_cast<uint32_t>(money))
        << "an edit did not reach the restarted game";

    // In one cycle of three the game is put in front, and the player uses its hotkeys too.
    const bool inFront = random() % 3 == 0;
    if (inFront) {
      const int32_t game = context_.discovery.FindWindowBy({}, AttachMonitor::kGameWindowClass,
                                                           AttachMonitor::kGameWindowTitle);
      ASSERT_GT(game, 0);
      windows->Focus(static_cast<uint32_t>(game));
    }

    // The player goes on working; the game dies at a random moment of it.
    const int earliest = inFront ? kHotkeysOnAfterMs : 0;
    const Millis delay(
        std::uniform_int_distribution<int>(earliest, earliest + kKillPeriodMs - 1)(random));
    progress("kill after " + std::to_string(delay.count()) + " ms");
    const size_t shownBefore = shown_.size();
    {
      DelayedKill killer(pid, delay);
      int afterKill = 0;
      // Actions go on after the kill as well, until the window has noticed: the player does
      // not know the game is gone.
      const int actionsAfterKill = static_cast<int>(random() % 4);
      while (!killer.done() || (afterKill++ < actionsAfterKill && status_->text() != kWaiting)) {
        progress(RandomAction(random, keys));
        RunFor(std::uniform_int_distribution<int>(0, 150)(random));
      }
      progress("wait for the status");
      ASSERT_TRUE(WaitUntil([&] { return status_->text() == kWaiting; }, kStatusBoundMs * 3))
          << "status " << status_->text().toStdString();
      ASSERT_FALSE(killer.diedEarly()) << "the stand-in ended before it was killed";
      // When the status came back, from the moment of the kill.
      const auto back =
          std::find_if(shown_.begin() + static_cast<std::ptrdiff_t>(shownBefore), shown_.end(),
                       [&](const Shown& shown) {
                         return shown.at >= killer.killedAt() && shown.text == kWaiting;
                       });
      ASSERT_NE(back, shown_.end());
      const int latency = static_cast<int>(
          std::chrono::duration_cast<Millis>(back->at - killer.killedAt()).count());
      statusLatencies.push_back(latency);
      EXPECT_LE(latency, kStatusBoundMs) << "the status came back late after the kill";
      // Between the kill and the waiting status the window shows no other state.
      for (auto it = shown_.begin() + static_cast<std::ptrdiff_t>(shownBefore); it != back; ++it) {
        EXPECT_EQ(it->text, kAttached) << "shown after the kill, before waiting";
      }
      // The first tick without the game stopped every refresh and switched the hotkeys off.
      const auto detach = std::find_if(detaches_.begin(), detaches_.end(),
                                       [&](const Detach& d) { return d.at >= killer.killedAt(); });
      ASSERT_NE(detach, detaches_.end());
      EXPECT_EQ(detach->refreshPeriods, (QList<int>{0, 0, 0, 0, 0}));
      EXPECT_FALSE(detach->hotkeysOn);
    }
    sim.Kill();  // reaps it

    // The window still answers the player.
    bool answered = false;
    QTimer::singleShot(0, &window_, [&] { answered = true; });
    EXPECT_TRUE(WaitUntil([&] { return answered; }, kResponseBoundMs));
    // A lock follows its own timer, not the game: a click switches it with no game there.
    auto* lock = Find<QCheckBox>(kLocks[random() % std::size(kLocks)]);
    const bool wasLocked = lock->isChecked();
    lock->click();
    EXPECT_NE(lock->isChecked(), wasLocked) << lock->objectName().toStdString();
    lock->click();
    EXPECT_EQ(lock->isChecked(), wasLocked) << lock->objectName().toStdString();
    progress("survived");
    ++survived;
    if (::testing::Test::HasFatalFailure()) {
      break;
    }
  }

  // The last kill too is followed by a game that is attached.
  {
    test::SimProcess sim;
    ASSERT_TRUE(sim.Start()) << sim.error();
    EXPECT_TRUE(WaitUntil(
        [&] { return status_->text() == kAttached && context_.session.TargetPid == sim.pid(); },
        MainWindow::kAttachPeriodMs * 5));
  }
  EXPECT_EQ(LiveChildren(), 0) << "a stand-in outlived its cycle";

  std::sort(statusLatencies.begin(), statusLatencies.end());
  const double perCycle = static_cast<double>(run.elapsed()) / std::max(survived, 1) / 1000.0;
  std::printf(
      "GameKillE2ETest: %d kills survived in %.1f s (%.2f s per cycle); status back after "
      "median %d ms, longest %d ms (bound %d ms); %d hotkeys pressed\n",
      survived, run.elapsed() / 1000.0, perCycle, statusLatencies[statusLatencies.size() / 2],
      statusLatencies.back(), kStatusBoundMs, hotkeysPressed_);
  EXPECT_EQ(survived, cycles);
}

}  // namespace
}  // namespace vellmora

int main(int argc, char* argv[]) {
  return vellmora::test::RunOffscreenTests(argc, argv);
}
