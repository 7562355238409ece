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

struct ExpectedRow {
  size_t position;
  int key;
  int modifiers;
  const char16_t* control;
};

TEST(HotkeyTableTest, RowsInOrder) {
  const ExpectedRow expected[] = {
      {0, VirtualKey::F(1), Alt, u"选择框98"},
      {2, VirtualKey::F(1), Shift, u"选择框100"},
      {9, VirtualKey::F(4), Ctrl + Shift, u"选择框84"},
      {12, VirtualKey::F(6), Alt, u"选择框87"},
      {17, VirtualKey::F(7), Shift, u"选择框1"},
      {29, VirtualKey::F(12), Shift, u"选择框107"},
      {36, '3', Alt, u"选择框115"},
      {37, '3', Ctrl, u"超级按钮56"},
      {50, '0', Shift, u"超级按钮16"},
      {51, VirtualKey::Minus, Alt, u"超级按钮61"},
      {56, VirtualKey::Equals, Shift, u"超级按钮62"},
      {57, 'Q', Alt, u"超级按钮1"},
      {73, 'I', Alt, u"超级按钮12"},
      {84, 'G', Ctrl, u"选择框129"},
  };
  const auto& table = HotkeyTable();
  ASSERT_EQ(table.size(), 85u);
  for (const ExpectedRow& row : expected) {
    SCOPED_TRACE(row.position);
    EXPECT_EQ(table[row.position].key, row.key);
    EXPECT_EQ(table[row.position].modifiers, row.modifiers);
    EXPECT_EQ(table[row.position].control, QStringView(row.control));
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
    EXPECT_TRUE(controlName.match(row.control).hasMatch());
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
