// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard mapping changed under the running tool, on an X display: a key
// moved by xmodmap or by a layout switch (setxkbmap) still reads and sends as
// itself, a key the mapping lacks is still sent, and the 精 lock's hotkey
// still locks the stand-in's 精 after F1 has moved. Every case puts the
// display's keymap back as it found it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>

#include "app/AppContext.h"
#include "core/FormTimer.h"
#include "core/WindowDiscovery.h"
#include "hotkeys/KeySending.h"
#include "platform/SystemPlatform.h"
#include "platform/linux/LinuxDesktop.h"
#include "platform/linux/keyboard/LinuxKeyboard.h"
#include "program/MainWindow.h"
#include "tests/e2e/E2ESupport.h"
#include "tests/hotkeys/PlayerKeys.h"
#include "tests/hotkeys/XTestHands.h"
#include "tests/linux/X11TestWindows.h"
#include "tests/support/ProcMem.h"
#include "tests/support/SimProcess.h"

namespace vellmora {

void PrintTo(LinuxKeyboard::StateSource source, std::ostream* out) {
  *out << (source == LinuxKeyboard::StateSource::KeyEvents ? "KeyEvents" : "KeymapQuery");
}

namespace {

using test::RunFor;
using test::WaitUntil;

// Runs one of the X keyboard tools to its end; the error text, empty when it
// exited with 0.
std::string RunTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  if (!process.waitForFinished(15000)) {
    process.kill();
    process.waitForFinished(2000);
    return program.toStdString() + " did not finish";
  }
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    return program.toStdString() + " failed: " + process.readAll().toStdString();
  }
  return {};
}

// The display's whole XKB keymap, saved with xkbcomp when made and loaded back
// when it goes, so that a remapped keyboard never outlives its test.
class SavedKeymap {
 public:
  SavedKeymap() {
    if (!QStandardPaths::findExecutable(QStringLiteral("xkbcomp")).isEmpty()) {
      error_ = RunTool(QStringLiteral("xkbcomp"),
                       {QStringLiteral("-w0"), QStringLiteral("-xkb"), display(), path()});
      saved_ = error_.empty();
    } else {
      error_ = "xkbcomp is not installed (x11-xkb-utils)";
    }
  }
  ~SavedKeymap() {
    if (saved_) {
      RunTool(QStringLiteral("xkbcomp"), {QStringLiteral("-w0"), path(), display()});
    }
  }
  SavedKeymap(const SavedKeymap&) = delete;
  SavedKeymap& operator=(const SavedKeymap&) = delete;

  bool saved() const { return saved_; }
  const std::string& error() const { return error_; }

 private:
  static QString display() { return qEnvironmentVariable("DISPLAY"); }
  QString path() const { return directory_.filePath(QStringLiteral("keymap.xkb")); }

  QTemporaryDir directory_;
  bool saved_ = false;
  std::string error_;
};

// The keys of the display's mapping that make no symbol at all.
int EmptyKeycodes(test::XTestHands& hands) {
  int empty = 0;
  for (int keycode = 8; keycode <= 255; ++keycode) {
    bool none = true;
    for (const auto keysym : hands.KeysymsOf(keycode)) {
      none = none && keysym == 0;
    }
    empty += none ? 1 : 0;
  }
  return empty;
}

KeyStates Only(int virtualKey) {
  KeyStates states;
  states.set(static_cast<size_t>(virtualKey));
  return states;
}

class KeymapE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
      GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    }
    ASSERT_TRUE(hands_.ready()) << "no XTest on the display";
    ASSERT_TRUE(keymap_.saved()) << keymap_.error();
  }

  test::XTestHands hands_;
  SavedKeymap keymap_;
};

// One way the mapping moves a key of the hotkey table to another keycode.
struct Remap {
  const char* name;
  const char* tool;
  QStringList arguments;
  int virtualKey;
  test::XTestHands::KeySymbol keysym;
  int oldKeycode;
  int newKeycode;
  int nowOnOldKeycode;  // the virtual key the old keycode makes afterwards
};

void PrintTo(const Remap& remap, std::ostream* out) {
  *out << remap.name;
}

const Remap kRemaps[] = {
    // The core mapping changed: a core MappingNotify (an XKB map notice for XKB clients).
    {"xmodmap", "xmodmap",
     QStringList{QStringLiteral("-e"), QStringLiteral("keycode 67 = F2"), QStringLiteral("-e"),
                 QStringLiteral("keycode 68 = F1")},
     VirtualKey::F(1), XK_F1, 67, 68, VirtualKey::F(2)},
    // A German layout swaps Y and Z: an XKB new-keyboard notice.
    {"setxkbmap", "setxkbmap", QStringList{QStringLiteral("de")}, 'Z', XK_z, 52, 29, 'Y'},
};

// Where the keyboard takes its mapping and its notices from.
enum class Protocol { Xkb, CoreOnly };

void PrintTo(Protocol protocol, std::ostream* out) {
  *out << (protocol == Protocol::Xkb ? "Xkb" : "CoreOnly");
}

class KeyboardFollowsMappingE2ETest : public KeymapE2ETest,
                                      public ::testing::WithParamInterface<
                                          std::tuple<Remap, LinuxKeyboard::StateSource, Protocol>> {
};

TEST_P(KeyboardFollowsMappingE2ETest, AMovedKeyReadsAndSendsOnItsNewKeycode) {
  // Named, not a structured binding: the lambdas below use them, and Clang before 16 cannot
  // capture a structured binding.
  const Remap& remap = std::get<0>(GetParam());
  const LinuxKeyboard::StateSource source = std::get<1>(GetParam());
  const Protocol protocol = std::get<2>(GetParam());
  if (QStandardPaths::findExecutable(QString::fromUtf8(remap.tool)).isEmpty()) {
    GTEST_SKIP() << remap.tool << " is not installed";
  }
  ASSERT_EQ(hands_.KeycodeOf(remap.keysym), remap.oldKeycode) << "the display's starting layout";
  // Xlib leaves XKB alone on a display opened while XKB_DISABLE is set: the
  // server then tells of every change with the core MappingNotify.
  if (protocol == Protocol::CoreOnly) {
    qputenv("XKB_DISABLE", "1");
  }
  LinuxKeyboard keyboard(nullptr, source);
  qunsetenv("XKB_DISABLE");
  ASSERT_EQ(keyboard.stateSource(), source) << "the display offers no XInput 2.1";
  ASSERT_EQ(keyboard.usesXkb(), protocol == Protocol::Xkb);

  // Reading keys never reads the mapping again while it stays as it is.
  const int readsAtStart = keyboard.mappingReads();
  for (int read = 0; read < 20; ++read) {
    keyboard.ReadKeyStates();
  }
  EXPECT_EQ(keyboard.mappingReads(), readsAtStart);

  ASSERT_EQ(RunTool(QString::fromUtf8(remap.tool), remap.arguments), "");
  ASSERT_EQ(hands_.KeycodeOf(remap.keysym), remap.newKeycode);
  EXPECT_TRUE(WaitUntil(
      [&] {
        keyboard.ReadKeyStates();
        return keyboard.mappingReads() > readsAtStart;
      },
      2000))
      << "the mapping notice was not taken";

  // The key on its new keycode reads as itself; its old keycode as the key now there.
  hands_.PressKeycode(remap.newKeycode);
  EXPECT_TRUE(WaitUntil([&] { return keyboard.ReadKeyStates() == Only(remap.virtualKey); }, 1000));
  hands_.ReleaseKeycode(remap.newKeycode);
  EXPECT_TRUE(WaitUntil([&] { return keyboard.ReadKeyStates().none(); }, 1000));
  hands_.PressKeycode(remap.oldKeycode);
  EXPECT_TRUE(
      WaitUntil([&] { return keyboard.ReadKeyStates() == Only(remap.nowOnOldKeycode); }, 1000));
  hands_.ReleaseKeycode(remap.oldKeycode);
  EXPECT_TRUE(WaitUntil([&] { return keyboard.ReadKeyStates().none(); }, 1000));

  // (Every notice of the change has been taken by now: the key reads need all of it.)
  const int readsAfterChange = keyboard.mappingReads();

  // Sent, it goes down on the new keycode and nowhere else.
  keyboard.SendKeyEvent(remap.virtualKey, 0, false, true);
  EXPECT_TRUE(WaitUntil([&] { return hands_.IsKeycodeDown(remap.newKeycode); }, 1000));
  EXPECT_FALSE(hands_.IsKeycodeDown(remap.oldKeycode));
  keyboard.SendKeyEvent(remap.virtualKey, 0, false, false);
  EXPECT_TRUE(WaitUntil([&] { return !hands_.IsKeycodeDown(remap.newKeycode); }, 1000));

  // With the mapping still again, reads go back to costing no mapping read.
  for (int read = 0; read < 20; ++read) {
    keyboard.ReadKeyStates();
  }
  EXPECT_EQ(keyboard.mappingReads(), readsAfterChange);
}

INSTANTIATE_TEST_SUITE_P(
    Remaps, KeyboardFollowsMappingE2ETest,
    ::testing::Combine(::testing::ValuesIn(kRemaps),
                       ::testing::Values(LinuxKeyboard::StateSource::KeyEvents,
                                         LinuxKeyboard::StateSource::KeymapQuery),
                       ::testing::Values(Protocol::Xkb, Protocol::CoreOnly)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + "_" +
             ::testing::PrintToString(std::get<1>(info.param)) + "_" +
             ::testing::PrintToString(std::get<2>(info.param));
    });

// A key the tool holds down while the mapping moves it is let go where it went
// down: a release sent to the key's new keycode would leave the old one held
// for the game.
TEST_F(KeymapE2ETest, AKeyHeldWhileTheMappingMovesItIsReleasedWhereItWentDown) {
  LinuxKeyboard keyboard;
  ASSERT_TRUE(keyboard.canSend());
  ASSERT_EQ(hands_.KeycodeOf(XK_F1), 67);
  keyboard.SendKeyEvent(VirtualKey::F(1), 0, false, true);
  ASSERT_TRUE(WaitUntil([&] { return hands_.IsKeycodeDown(67); }, 1000));
  ASSERT_EQ(
      RunTool(QStringLiteral("xmodmap"), {QStringLiteral("-e"), QStringLiteral("keycode 67 = F2"),
                                          QStringLiteral("-e"), QStringLiteral("keycode 68 = F1")}),
      "");
  ASSERT_EQ(hands_.KeycodeOf(XK_F1), 68);
  keyboard.SendKeyEvent(VirtualKey::F(1), 0, false, false);
  EXPECT_TRUE(WaitUntil([&] { return !hands_.IsKeycodeDown(67); }, 1000));
  EXPECT_FALSE(hands_.IsKeycodeDown(68));
  hands_.ReleaseKeycode(67);  // whatever happened, nothing stays down for the next test
  // The next press goes to F1's new key.
  keyboard.SendKeyEvent(VirtualKey::F(1), 0, false, true);
  EXPECT_TRUE(WaitUntil([&] { return hands_.IsKeycodeDown(68); }, 1000));
  keyboard.SendKeyEvent(VirtualKey::F(1), 0, false, false);
  EXPECT_TRUE(WaitUntil([&] { return !hands_.IsKeycodeDown(68); }, 1000));
}

// The game's layout, written down again from the game's records.
constexpr uint32_t kOutdoor = 0xC39CF8;
constexpr uint32_t kObjectStride = 0x6f8;
constexpr uint32_t kActorTable = 0xC11134;
constexpr uint32_t kActorStride = 0x2288;
constexpr uint32_t kLeaderIndex = 0xC1C2FC;
constexpr uint8_t kSmallChest = 26;
constexpr uint32_t kParty = 0xC0F160;
constexpr uint32_t kMemberStride = 0x5f4;
constexpr uint32_t kJingMax = 0x4;
constexpr uint32_t kJing = 0x154;

int32_t ReadI32(pid_t pid, uint32_t address) {
  const auto value = test::ReadU32(pid, address);
  return value ? static_cast<int32_t>(*value) : INT32_MIN;
}

// A keymap without Space (a virtual keyboard's keymap holds only the keys it
// typed): the chest under the leader is still opened by the tool's Space, sent
// on a keycode borrowed for the press and given back after it.
TEST_F(KeymapE2ETest, AKeyTheMappingLacksIsSentOnABorrowedKeycodeAndGivenBack) {
  test::SimProcess sim;
  ASSERT_TRUE(sim.Start()) << sim.error();
  const pid_t pid = sim.pid();
  std::optional<uint32_t> chest;
  for (uint32_t i = 0; i <= 100 && !chest; ++i) {
    const uint32_t record = kOutdoor + i * kObjectStride;
    if (test::ReadU8(pid, record + 0xa4) == kSmallChest && test::ReadU16(pid, record) == 0) {
      chest = record;
    }
  }
  ASSERT_TRUE(chest);
  // The leader steps onto the chest.
  const uint32_t leader =
      kActorTable + static_cast<uint32_t>(ReadI32(pid, kLeaderIndex)) * kActorStride;
  for (uint32_t axis = 0; axis < 3; ++axis) {
    const auto word = test::ReadU32(pid, *chest + 0x84 + 4 * axis);
    ASSERT_TRUE(word);
    ASSERT_TRUE(test::WriteU32(pid, leader + 0x9c + 4 * axis, *word));
  }

  LinuxDesktop desktop;
  WindowDiscovery discovery(desktop);
  WindowHandle game = 0;
  ASSERT_TRUE(WaitUntil(
      [&] {
        game = discovery.FindWindowBy("", "QRX7A--NORVANTA.sh", "");
        return game > 0;
      },
      5000));
  const std::unique_ptr<X11TestWindows> windows = X11TestWindows::Connect();
  ASSERT_TRUE(windows);
  windows->Focus(static_cast<uint32_t>(game));
  ASSERT_TRUE(WaitUntil([&] { return desktop.ForegroundWindow() == game; }, 2000));

  ASSERT_EQ(RunTool(QStringLiteral("xmodmap"),
                    {QStringLiteral("-e"), QStringLiteral("keycode 65 = NoSymbol")}),
            "");
  ASSERT_EQ(hands_.KeycodeOf(XK_space), 0) << "Space is still on a key";
  const int emptyBefore = EmptyKeycodes(hands_);

  LinuxKeyboard keyboard;
  ASSERT_TRUE(keyboard.canSend());
  SendKey(keyboard, VirtualKey::Space, 20);
  EXPECT_TRUE(WaitUntil([&] { return test::ReadU16(pid, *chest) == 1; }, 3000))
      << "the stand-in did not get Space";
  // The borrowed keycode is empty again, and nothing else changed.
  EXPECT_TRUE(WaitUntil([&] { return EmptyKeycodes(hands_) == emptyBefore; }, 2000));
  EXPECT_EQ(hands_.KeycodeOf(XK_space), 0);
  EXPECT_TRUE(hands_.KeycodeOf(XK_F1) != 0 && hands_.KeycodeOf(XK_Alt_L) != 0);
}

// The whole tool against the stand-in: with F1 moved to another key by xmodmap
// while the tool runs, Alt+F1 on the focused game still switches the 精 lock,
// which then holds the chosen member's 精 at its maximum while the stand-in drains it.
class GameKeymapE2ETest : public KeymapE2ETest {
 protected:
  void SetUp() override {
    KeymapE2ETest::SetUp();
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    context_ = std::make_unique<AppContext>(CreateSystemPlatform());
    window_ = std::make_unique<MainWindow>(*context_);
  }

  std::unique_ptr<AppContext> context_;
  std::unique_ptr<MainWindow> window_;
  test::SimProcess sim_;
};

TEST_F(GameKeymapE2ETest, AltF1LocksJingAfterF1MovedToAnotherKey) {
  test::SimLaunch launch;
  launch.arguments = {"--drain"};
  ASSERT_TRUE(sim_.Start(launch)) << sim_.error();
  const pid_t pid = sim_.pid();
  auto* status = window_->findChild<QLabel*>(QStringLiteral("透明标签13"));
  ASSERT_TRUE(
      WaitUntil([&] { return status->text() == QStringLiteral("VellmoraV1.2版运行中"); }, 5000));
  auto* member = window_->findChild<QComboBox*>(QStringLiteral("组合框1"));
  member->setCurrentIndex(3);
  emit member->activated(3);
  RunFor(1200);  // a refresh makes member 3 the lock's member
  const uint32_t jing = kParty + 3 * kMemberStride + kJing;
  const int32_t maximum = ReadI32(pid, kParty + 3 * kMemberStride + kJingMax);
  ASSERT_LT(ReadI32(pid, jing), maximum);

  test::PlayerKeys keys;
  ASSERT_TRUE(keys.FocusGame(*context_)) << "the hotkeys did not come on with the game in front";
  ASSERT_EQ(
      RunTool(QStringLiteral("xmodmap"), {QStringLiteral("-e"), QStringLiteral("keycode 67 = F2"),
                                          QStringLiteral("-e"), QStringLiteral("keycode 68 = F1")}),
      "");
  ASSERT_EQ(hands_.KeycodeOf(XK_F1), 68);

  // Alt and the key F1 is on now; the keycode F1 had is F2's (Alt+F2 is another lock).
  const int alt = hands_.KeycodeOf(XK_Alt_L);
  hands_.PressKeycode(alt);
  hands_.PressKeycode(68);
  RunFor(80);
  hands_.ReleaseKeycode(68);
  hands_.ReleaseKeycode(alt);
  RunFor(80);
  auto* jingLock = window_->findChild<QCheckBox*>(QStringLiteral("选择框98"));
  ASSERT_TRUE(WaitUntil([&] { return jingLock->isChecked(); }, 2000))
      << "Alt+F1 on its new key did not switch the 精 lock";
  // What the lock has written is read right after its timer's tick: the stand-in drains 精
  // again within its next frame, sooner than a poll of the game may come round when the
  // window's thread is slow (a sanitized build, a loaded machine).
  auto* jingTimer = window_->findChild<FormTimer*>(QStringLiteral("时钟20"));
  ASSERT_NE(jingTimer, nullptr);
  const std::optional<int32_t> afterTick = test::ReadAfterTicksUntil(
      *jingTimer, [&] { return ReadI32(pid, jing); }, maximum, 3000);
  ASSERT_EQ(afterTick, maximum) << "精 " << (afterTick ? std::to_string(*afterTick) : "not read")
                                << " after a tick, " << maximum << " its maximum; member "
                                << member->currentIndex() << ", status "
                                << status->text().toStdString() << ", attached to process "
                                << context_->session.TargetPid << " (the stand-in is " << pid
                                << ")";
  // Between two lock ticks the fog takes a little; it never gets further.
  for (int sample = 0; sample < 10; ++sample) {
    RunFor(200);
    EXPECT_GE(ReadI32(pid, jing), maximum - 60);
  }
}

}  // namespace
}  // namespace vellmora

int main(int argc, char* argv[]) {
  return vellmora::test::RunOffscreenTests(argc, argv);
}
