// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QRegularExpression>
#include <ostream>
#include <set>
#include <utility>

#include "core/Session.h"
#include "core/WindowDiscovery.h"
#include "hotkeys/GameHotkeys.h"
#include "hotkeys/HotkeyEngine.h"
#include "hotkeys/HotkeyTable.h"
#include "platform/fake/FakeDesktop.h"
#include "platform/fake/FakeKeyboard.h"
#include "platform/linux/keyboard/LinuxKeyboard.h"
#include "tests/hotkeys/RecordingClicker.h"

namespace vellmora {
namespace {

using HotkeyModifier::Alt;
using HotkeyModifier::Ctrl;
using HotkeyModifier::Shift;

// The modifier keys to hold for a modifier sum.
std::vector<int> KeysOf(const HotkeyBinding& binding) {
  std::vector<int> keys{binding.key};
  const std::pair<int32_t, int> modifierKeys[] = {
      {Alt, VirtualKey::Alt}, {Ctrl, VirtualKey::Ctrl}, {Shift, VirtualKey::Shift}};
  for (const auto& [modifier, key] : modifierKeys) {
    if ((binding.modifiers & modifier) != 0) {
      keys.push_back(key);
    }
  }
  return keys;
}

// "Modifier+...+Key Control", Key one of F1-F12, a digit, a letter, "-" or "=".
struct ExpectedRow {
  int key = 0;
  int modifiers = 0;
  QString control;
};

ExpectedRow ParseRow(QStringView text) {
  ExpectedRow row;
  const qsizetype space = text.indexOf(u' ');
  row.control = text.mid(space + 1).toString();
  const QStringList parts = text.left(space).toString().split(u'+');
  for (const QString& part : parts.first(parts.size() - 1)) {
    row.modifiers += part == u"Alt" ? Alt : part == u"Ctrl" ? Ctrl : part == u"Shift" ? Shift : 0;
  }
  const QString key = parts.last();
  if (key.size() > 1 && key.startsWith(u'F')) {
    row.key = VirtualKey::F(key.mid(1).toInt());
  } else if (key == u"-") {
    row.key = VirtualKey::Minus;
  } else if (key == u"=") {
    row.key = VirtualKey::Equals;
  } else {
    row.key = key.at(0).toLatin1();
  }
  return row;
}

// The whole table as the player reads it on the instructions page, in its order.
TEST(HotkeyTableTest, AllRowsInOrder) {
  const char16_t* const expected[] = {
      u"Alt+F1 选择框98",        u"Ctrl+F1 选择框99",   u"Shift+F1 选择框100",
      u"Alt+F2 选择框101",       u"Ctrl+F2 选择框102",  u"Shift+F2 选择框103",
      u"Alt+F3 选择框104",       u"Ctrl+F3 选择框105",  u"Shift+F3 选择框112",
      u"Ctrl+Shift+F4 选择框84", u"Ctrl+F4 选择框85",   u"Shift+F4 选择框86",
      u"Alt+F6 选择框87",        u"Ctrl+F6 选择框88",   u"Shift+F6 选择框89",
      u"Alt+F7 选择框90",        u"Ctrl+F7 选择框91",   u"Shift+F7 选择框1",
      u"Alt+F9 选择框2",         u"Ctrl+F9 选择框3",    u"Shift+F9 选择框78",
      u"Alt+F10 选择框79",       u"Ctrl+F10 选择框80",  u"Shift+F10 选择框81",
      u"Alt+F11 选择框82",       u"Ctrl+F11 选择框83",  u"Shift+F11 选择框93",
      u"Alt+F12 选择框94",       u"Ctrl+F12 选择框106", u"Shift+F12 选择框107",
      u"Alt+1 选择框95",         u"Ctrl+1 选择框96",    u"Shift+1 选择框108",
      u"Alt+2 选择框109",        u"Ctrl+2 选择框110",   u"Shift+2 选择框111",
      u"Alt+3 选择框115",        u"Ctrl+3 超级按钮56",  u"Alt+4 超级按钮77",
      u"Ctrl+4 超级按钮79",      u"Shift+4 超级按钮78", u"Alt+5 超级按钮80",
      u"Ctrl+6 超级按钮42",      u"Shift+6 超级按钮46", u"Alt+7 超级按钮47",
      u"Shift+7 超级按钮69",     u"Alt+8 超级按钮57",   u"Shift+9 选择框122",
      u"Alt+0 选择框123",        u"Ctrl+0 选择框124",   u"Shift+0 超级按钮16",
      u"Alt+- 超级按钮61",       u"Ctrl+- 超级按钮60",  u"Shift+- 超级按钮59",
      u"Alt+= 超级按钮64",       u"Ctrl+= 超级按钮63",  u"Shift+= 超级按钮62",
      u"Alt+Q 超级按钮1",        u"Ctrl+Q 超级按钮6",   u"Shift+Q 超级按钮2",
      u"Alt+E 超级按钮3",        u"Ctrl+E 超级按钮4",   u"Alt+Z 超级按钮34",
      u"Ctrl+Z 超级按钮37",      u"Shift+Z 超级按钮5",  u"Alt+S 超级按钮40",
      u"Ctrl+S 超级按钮39",      u"Shift+S 超级按钮38", u"Alt+U 超级按钮7",
      u"Alt+J 超级按钮8",        u"Alt+H 超级按钮9",    u"Alt+K 超级按钮10",
      u"Alt+Y 超级按钮11",       u"Alt+I 超级按钮12",   u"Alt+X 超级按钮13",
      u"Ctrl+X 超级按钮14",      u"Alt+V 超级按钮43",   u"Ctrl+V 超级按钮45",
      u"Shift+V 超级按钮41",     u"Alt+B 超级按钮44",   u"Ctrl+B 超级按钮35",
      u"Alt+N 选择框32",         u"Ctrl+N 选择框31",    u"Alt+G 选择框132",
      u"Ctrl+G 选择框129",
  };
  const auto& table = HotkeyTable();
  ASSERT_EQ(std::size(expected), 85u);
  ASSERT_EQ(table.size(), std::size(expected));
  for (size_t position = 0; position < table.size(); ++position) {
    const ExpectedRow row = ParseRow(QStringView(expected[position]));
    SCOPED_TRACE(QString::fromUtf16(expected[position]).toStdString());
    EXPECT_EQ(table[position].key, row.key);
    EXPECT_EQ(table[position].modifiers, row.modifiers);
    EXPECT_EQ(table[position].control, row.control);
  }
}

TEST(HotkeyTableTest, EveryRowIsDistinctAndUsesKeysTheKeyboardKnows) {
  LinuxKeyboard keyboard(":65000");  // no such display: the key tables need none
  const QRegularExpression controlName(QStringLiteral("^(选择框|超级按钮)[1-9][0-9]*$"));
  std::set<std::pair<int, int>> combinations;
  std::set<QString> controls;
  for (const HotkeyBinding& row : HotkeyTable()) {
    SCOPED_TRACE(row.control.toString().toStdString());
    EXPECT_TRUE(combinations.insert({row.key, row.modifiers}).second) << "combination repeated";
    EXPECT_TRUE(controls.insert(row.control.toString()).second) << "control repeated";
    // match() takes a QString: its QStringView form is deprecated in Qt 6.8 and its
    // replacement, matchView(), is newer than Qt 6.4.
    EXPECT_TRUE(controlName.match(row.control.toString()).hasMatch());
    EXPECT_TRUE(row.modifiers == Alt || row.modifiers == Ctrl || row.modifiers == Shift ||
                row.modifiers == Ctrl + Shift);
    EXPECT_NE(keyboard.ScanCodeOfKey(row.key), 0) << "key " << row.key << " unknown";
  }
}

TEST(HotkeyTableTest, RegisteredRowsGetConsecutiveIdsAndClickTheirControls) {
  FakeKeyboard keyboard;
  HotkeyEngine engine(keyboard);
  test::RecordingClicker clicker;
  RegisterHotkeyTable(engine, clicker);
  RegisterHotkeyTable(engine, clicker);  // a second time changes nothing
  ASSERT_EQ(engine.records().size(), 85u);

  const auto& table = HotkeyTable();
  for (size_t position = 0; position < table.size(); ++position) {
    const HotkeyBinding& row = table[position];
    SCOPED_TRACE(row.control.toString().toStdString());
    EXPECT_EQ(engine.records()[position].id, HotkeyEngine::kFirstId + int32_t(position));
    EXPECT_EQ(engine.records()[position].secondKey, 0);

    clicker.clicked.clear();
    keyboard.HoldOnly(KeysOf(row));
    engine.PollHotkeys();
    keyboard.HoldOnly({});
    engine.PollHotkeys();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(clicker.clicked, QStringList{row.control.toString()});
  }
}

// The game's window and another application's, on a fake desktop.
class GameHotkeysTest : public ::testing::Test {
 protected:
  static constexpr int32_t kGamePid = 4242;

  GameHotkeysTest() { session_.TargetPid = kGamePid; }

  // Presses and releases Alt+F1 (the first row) and delivers what it posted.
  void PressAltF1() {
    keyboard_.HoldOnly({VirtualKey::Alt, VirtualKey::F(1)});
    engine_.PollHotkeys();
    keyboard_.HoldOnly({});
    engine_.PollHotkeys();
    QCoreApplication::sendPostedEvents();
  }

  std::vector<int32_t> Ids() const {
    std::vector<int32_t> ids;
    for (const HotkeyRecord& record : engine_.records()) {
      ids.push_back(record.id);
    }
    return ids;
  }

  static std::vector<int32_t> AllOn() {
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < 85; ++i) {
      ids.push_back(HotkeyEngine::kFirstId + i);
    }
    return ids;
  }

  FakeKeyboard keyboard_;
  FakeDesktop desktop_;
  WindowDiscovery discovery_{desktop_};
  Session session_;
  HotkeyEngine engine_{keyboard_};
  test::RecordingClicker clicker_;
  GameHotkeys hotkeys_{engine_, desktop_, discovery_, session_, clicker_};
  WindowHandle gameWindow_ =
      desktop_.AddWindow(kGamePid, "QRX7A--NORVANTA.sh", "QRX7A--NORVANTA.sh");
  WindowHandle otherWindow_ = desktop_.AddWindow(777, "kate", "notes");
};

TEST_F(GameHotkeysTest, KeysLiveOnlyWhileTheGameIsInFront) {
  desktop_.SetForeground(otherWindow_);
  hotkeys_.RefreshHotkeys();
  EXPECT_TRUE(engine_.records().empty());
  EXPECT_FALSE(engine_.isPolling());

  desktop_.SetForeground(gameWindow_);
  hotkeys_.RefreshHotkeys();
  EXPECT_EQ(Ids(), AllOn());
  PressAltF1();
  EXPECT_EQ(clicker_.clicked, QStringList{QStringLiteral("选择框98")});

  desktop_.SetForeground(otherWindow_);
  hotkeys_.RefreshHotkeys();
  EXPECT_EQ(Ids(), std::vector<int32_t>(85, 0));
  PressAltF1();
  EXPECT_EQ(clicker_.clicked.size(), 1);

  desktop_.SetForeground(gameWindow_);
  hotkeys_.RefreshHotkeys();
  EXPECT_EQ(Ids(), AllOn());
  PressAltF1();
  EXPECT_EQ(clicker_.clicked.size(), 2);
}

TEST_F(GameHotkeysTest, AHeldKeyDoesNotFireAgainAtTheNextRefresh) {
  desktop_.SetForeground(gameWindow_);
  hotkeys_.RefreshHotkeys();
  keyboard_.HoldOnly({VirtualKey::Alt, VirtualKey::F(1)});
  engine_.PollHotkeys();
  hotkeys_.RefreshHotkeys();
  engine_.PollHotkeys();
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(clicker_.clicked.size(), 1);
}

struct FrontCase {
  std::string name;
  int32_t targetPid;
  int front;  // 0 none, 1 the game's window, 2 another window, 3 a window of unknown owner
  bool live;
  friend void PrintTo(const FrontCase& front, std::ostream* out) { *out << front.name; }
};

class GameInFrontTest : public GameHotkeysTest, public ::testing::WithParamInterface<FrontCase> {};

TEST_P(GameInFrontTest, DecidesByTheForegroundWindowsProcess) {
  const FrontCase& c = GetParam();
  session_.TargetPid = c.targetPid;
  const WindowHandle ownerless = desktop_.AddWindow(0, "x", "y");
  const WindowHandle windows[] = {0, gameWindow_, otherWindow_, ownerless};
  desktop_.SetForeground(windows[c.front]);
  EXPECT_EQ(hotkeys_.IsGameInFront(), c.live);
  hotkeys_.RefreshHotkeys();
  EXPECT_EQ(engine_.records().size(), c.live ? 85u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Windows, GameInFrontTest,
                         ::testing::Values(FrontCase{"GameInFront", 4242, 1, true},
                                           FrontCase{"OtherWindowInFront", 4242, 2, false},
                                           FrontCase{"NoWindowInFront", 4242, 0, false},
                                           FrontCase{"NoGameAttachedNoWindow", 0, 0, false},
                                           FrontCase{"NoGameAttachedOwnerlessWindow", 0, 3, false},
                                           FrontCase{"GameWindowOfAnotherProcess", 5000, 1, false}),
                         [](const ::testing::TestParamInfo<FrontCase>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace vellmora
