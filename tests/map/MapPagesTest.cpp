// SPDX-License-Identifier: GPL-3.0-or-later
// The map page driven as a player would, against a fake game seeded with map objects.

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>
#include <array>
#include <bit>
#include <cstring>
#include <functional>

#include "app/NumberEdit.h"
#include "core/FormTimer.h"
#include "data/sounds/SoundClips.h"
#include "program/MainWindow.h"
#include "tests/fixtures/FakeGame.h"
#include "tests/fixtures/FakePlatform.h"
#include "tests/fixtures/WholeWindow.h"

namespace vellmora {

namespace {

// The game's map layout, written down again from the game's records.
constexpr uint32_t kOutdoor = 0xC39CF8;
constexpr uint32_t kIndoor = 0xD59694;
constexpr uint32_t kStride = 0x6f8;
constexpr uint32_t kActorTable = 0xC11134;
constexpr uint32_t kActorStride = 0x2288;
constexpr uint32_t kLeaderIndex = 0xC1C2FC;
constexpr uint32_t kLayerWord = 0xC113A4;
constexpr uint32_t kMonsters = 0xCB0504;
constexpr uint32_t kMapMode = 0xF6F9A4;
constexpr uint32_t kManualSave = 0x5D1B95;
constexpr int kLeader = 1;  // 苏棠 leads in these tests
constexpr uint32_t kLeaderActor = kActorTable + kLeader * kActorStride;
constexpr uint32_t kLeaderPos = kLeaderActor + 0x9c;

uint32_t Outdoor(int i) {
  return kOutdoor + static_cast<uint32_t>(i) * kStride;
}
uint32_t Indoor(int i) {
  return kIndoor + static_cast<uint32_t>(i) * kStride;
}
QString Hex(uint32_t address) {
  return QString::number(address, 16).toUpper();
}

struct Harness {
  test::FakePlatform fakes;
  AppContext context{fakes.Create()};
  test::FakeGame game{*fakes.memory, *fakes.desktop};
  test::WholeWindow window{context};

  Harness() {
    game.Start();
    FakeProcessMemory& memory = *fakes.memory;
    memory.MapRegion(game.pid(), 0xC01000, 0x65000);  // actors and the outdoor objects
    memory.MapRegion(game.pid(), 0xCB0000, 0x6D000);  // 51 monsters
    memory.MapRegion(game.pid(), 0xD59000, 0x2D000);  // the indoor objects
    memory.MapRegion(game.pid(), 0xF6F000, 0x1000);
    memory.MapRegion(game.pid(), 0x5D1000, 0x1000);
    game.PokeU32(kLeaderIndex, kLeader);
    emit window.attachTimer().ticked();
    Q_ASSERT(context.session.TargetPid == test::FakeGame::kPid);
    emit context.refreshTimers.attributes().ticked();  // works out the leader's addresses
    Q_ASSERT(context.session.LeaderPosAddr == kLeaderPos);
    fakes.desktop->SetForeground(game.window());
    fakes.keyboard->DefineKey(0x20, ' ', 0x39);
  }

  template <typename T = QAbstractButton>
  T* Find(const char* name) {
    T* control = window.findChild<T*>(QString::fromUtf8(name));
    Q_ASSERT_X(control, "Find", name);
    return control;
  }
  void Click(const char* name) { Find(name)->click(); }
  void Check(const char* name, bool on) { Find<QCheckBox>(name)->setChecked(on); }
  QString Text(const char* name) { return Find<QLineEdit>(name)->text(); }
  QString Label(const char* name) { return Find<QLabel>(name)->text(); }
  int Index(const char* name) { return Find<QComboBox>(name)->currentIndex(); }
  void Type(const char* name, const QString& text) {
    auto* edit = Find<QLineEdit>(name);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  void Choose(const char* name, int index) {
    auto* combo = Find<QComboBox>(name);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
  }

  template <typename T>
  void Poke(uint32_t address, T value) {
    fakes.memory->Poke(game.pid(), address, std::as_bytes(std::span(&value, 1)));
  }
  template <typename T>
  T Peek(uint32_t address) {
    std::array<std::byte, sizeof(T)> bytes{};
    fakes.memory->Peek(game.pid(), address, bytes);
    return std::bit_cast<T>(bytes);
  }
  void Object(uint32_t record, uint8_t kind, float x = 1, float y = 2, float z = 3) {
    Poke<uint8_t>(record + 0xa4, kind);
    Poke(record + 0x84, x);
    Poke(record + 0x88, y);
    Poke(record + 0x8c, z);
  }
  uint16_t State(uint32_t record) { return Peek<uint16_t>(record); }

  int OnSounds() { return fakes.sound->PlayCount(OnSoundClip()); }
  int OffSounds() { return fakes.sound->PlayCount(OffSoundClip()); }
  int SpaceEvents() {
    int events = 0;
    for (const auto& event : fakes.keyboard->sentEvents()) {
      events += event.virtualKey == 0x20 ? 1 : 0;
    }
    return events;
  }
};

}  // namespace

class MapPagesTest : public QObject {
  Q_OBJECT

 private slots:
  // --- 地图物品读取●修改●得到 -------------------------------------------------------

  void walkWithoutItemsEndsAtTheLastRecordAndStartsOver() {
    Harness h;
    h.context.session.ItemWalkCursor = 7;
    h.Click("超级按钮1");
    QCOMPARE(h.Text("编辑框1006"), Hex(Outdoor(100)));
    QCOMPARE(h.Text("编辑框1007"), QStringLiteral("0"));
    QCOMPARE(h.Label("透明标签12"), QStringLiteral("物品已完"));
    QCOMPARE(h.OffSounds(), 1);
    QCOMPARE(h.OnSounds(), 0);
    QCOMPARE(h.context.session.ItemWalkCursor, 0);

    h.Object(Outdoor(2), 24);  // before the old cursor: found now that the walk starts over
    h.Click("超级按钮1");
    QCOMPARE(h.Text("编辑框1006"), Hex(Outdoor(2)));
    QCOMPARE(h.Text("编辑框1007"), QStringLiteral("24"));
    QCOMPARE(h.context.session.ItemWalkCursor, 3);
    QCOMPARE(h.OnSounds(), 1);
  }

  void outdoorAndIndoorWalksShareOneCursor_data() {
    QTest::addColumn<int>("outdoorFind");
    QTest::addColumn<int>("indoorFind");
    QTest::newRow("cursor 6 carries over") << 5 << 8;
    QTest::newRow("cursor 31 starts the indoor walk over") << 30 << 3;
  }
  void outdoorAndIndoorWalksShareOneCursor() {
    QFETCH(int, outdoorFind);
    QFETCH(int, indoorFind);
    Harness h;
    h.Object(Outdoor(outdoorFind), 26);
    h.Object(Indoor(3), 41);
    h.Object(Indoor(8), 24);
    h.Click("超级按钮1");
    QCOMPARE(h.context.session.ItemWalkCursor, outdoorFind + 1);
    h.Click("超级按钮6");
    QCOMPARE(h.Text("编辑框1006"), Hex(Indoor(indoorFind)));
    QCOMPARE(h.context.session.ItemWalkCursor, indoorFind + 1);
  }

  void looseItemShowsItsItemAndAmount_data() {
    QTest::addColumn<float>("id");
    QTest::addColumn<int>("row");
    QTest::newRow("money pile") << 0.0f << 501;  // "无"
    QTest::newRow("金疮药") << 1002.0f << 1;
    QTest::newRow("fraction truncated") << 1001.9f << 0;
  }
  void looseItemShowsItsItemAndAmount() {
    QFETCH(float, id);
    QFETCH(int, row);
    Harness h;
    h.Object(Outdoor(4), 24);
    h.Poke(Outdoor(4) + 0xa8, id);
    h.Poke(Outdoor(4) + 0xac, 350.25f);
    h.fakes.memory->ClearTransfers();
    h.Click("超级按钮1");
    for (const auto& transfer : h.fakes.memory->transfers()) {
      QVERIFY2(!transfer.write, "showing the record wrote to the game");
    }
    QCOMPARE(h.Index("组合框2"), row);
    QCOMPARE(h.Label("透明标签12"), QStringLiteral("物品金钱"));
    QCOMPARE(h.Text("编辑框22"), QStringLiteral("350.25"));
    QVERIFY(h.Find<QComboBox>("组合框2")->isEnabled());
    for (const char* name : {"组合框3", "组合框4", "组合框5", "组合框6", "组合框7"}) {
      QVERIFY2(!h.Find<QComboBox>(name)->isEnabled(), name);
    }
  }

  void chestSlotsSearchAllRowsOutdoorsAndTheFirst409Indoors() {
    Harness h;
    // 11309 is only carried by catalogue row 409; 1003 by row 2.
    for (uint32_t record : {Outdoor(1), Indoor(1)}) {
      h.Object(record, 41);
      h.Poke(record + 0xa7, uint8_t{3});
      h.Poke(record + 0xa8, 11309.0f);
      h.Poke(record + 0xac, 1003.0f);
      h.Poke(record + 0xbc, 75.5f);
    }
    h.Click("超级按钮1");
    QCOMPARE(h.Label("透明标签12"), QStringLiteral("宝箱"));
    QCOMPARE(h.Index("组合框2"), 409);
    QCOMPARE(h.Index("组合框3"), 2);
    QCOMPARE(h.Index("组合框7"), 3);
    QCOMPARE(h.Text("编辑框22"), QStringLiteral("75.5"));

    h.Choose("组合框2", 7);
    h.Click("超级按钮6");  // cursor 2 carries over; the indoor chest lies at 1
    QCOMPARE(h.Label("透明标签12"), QStringLiteral("物品已完"));
    h.Click("超级按钮6");
    QCOMPARE(h.Text("编辑框1006"), Hex(Indoor(1)));
    QCOMPARE(h.Label("透明标签12"), QStringLiteral("宝箱"));
    QCOMPARE(h.Index("组合框2"), 7);  // row 409 is beyond the indoor search: unchanged
    QCOMPARE(h.Index("组合框3"), 2);
  }

  void autoTakeNeverMarksAnOutdoorChest_data() {
    QTest::addColumn<bool>("outdoor");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("state");
    QTest::newRow("outdoor item") << true << 24 << 1;
    QTest::newRow("outdoor big chest") << true << 26 << 0;
    QTest::newRow("outdoor small chest") << true << 41 << 0;
    QTest::newRow("indoor item") << false << 24 << 1;
    QTest::newRow("indoor big chest") << false << 26 << 1;
  }
  void autoTakeNeverMarksAnOutdoorChest() {
    QFETCH(bool, outdoor);
    QFETCH(int, kind);
    QFETCH(int, state);
    Harness h;
    const uint32_t record = outdoor ? Outdoor(3) : Indoor(3);
    h.Object(record, static_cast<uint8_t>(kind));
    h.Poke<uint16_t>(record, 0x0200);  // the high byte is the game's: only the low one is set
    h.Check("选择框4", true);
    h.Click(outdoor ? "超级按钮1" : "超级按钮6");
    QCOMPARE(h.State(record), uint16_t(0x0200 + state));
    QCOMPARE(h.Peek<int32_t>(kLeaderPos), 0);  // not asked to move
  }

  // The chest is opened where the leader stands now: Space goes to the game before the
  // leader is moved onto the chest. A walk clicked while the presses go on finds the next
  // chest, and the leader ends on that one.
  void spaceGoesOutBeforeTheLeaderMovesAndALaterWalkWins() {
    Harness h;
    h.Object(Outdoor(9), 26, 5, 6, 7);
    h.Object(Outdoor(12), 41, 8, 9, 10);
    h.Check("选择框4", true);
    h.Check("选择框5", true);
    std::vector<float> leaderDuringPresses;
    bool clickedAgain = false;
    QTimer probe;
    probe.setInterval(0);
    connect(&probe, &QTimer::timeout, this, [&] {
      leaderDuringPresses.push_back(h.Peek<float>(kLeaderPos));
      if (!clickedAgain) {
        clickedAgain = true;
        h.Click("超级按钮1");
      }
    });
    probe.start();
    h.Click("超级按钮1");
    probe.stop();
    QVERIFY(!leaderDuringPresses.empty());
    QCOMPARE(leaderDuringPresses.front(), 0.0f);
    QCOMPARE(h.SpaceEvents(), 8);
    QCOMPARE(h.context.session.ItemWalkCursor, 13);
    QCOMPARE(h.Peek<float>(kLeaderPos), 8.0f);
    QCOMPARE(h.Peek<float>(kLeaderPos + 8), 10.0f);
  }

  // The walk run by Alt+Q: the Alt still held is let go before Space goes out, so the game
  // gets Space alone (under Wine, Alt+Space opens the window's menu instead).
  void theHotkeysAltIsLetGoBeforeSpace() {
    Harness h;
    h.Object(Outdoor(9), 26);
    h.Check("选择框4", true);
    h.Check("选择框5", true);
    h.fakes.keyboard->Hold(VirtualKey::LeftAlt);
    h.Click("超级按钮1");
    const auto& sent = h.fakes.keyboard->sentEvents();
    QVERIFY(sent.size() >= 5);
    QCOMPARE(sent[0].virtualKey, VirtualKey::LeftAlt);
    QCOMPARE(sent[0].down, false);
    QCOMPARE(sent[1].virtualKey, VirtualKey::Space);
    QCOMPARE(h.SpaceEvents(), 4);
  }

  // A walk clicked while the save dialogue is being opened goes its way; the record lent to
  // the dialogue gets its words back.
  void aWalkDuringTheSaveDialogueWait() {
    Harness h;
    const uint32_t record = Indoor(0);
    h.Poke<uint32_t>(record + 0xa4, 24);  // a loose item lies there
    h.Object(Indoor(3), 24, 4, 5, 6);
    h.Check("选择框5", true);
    QTimer::singleShot(100, [&h] { h.Click("超级按钮6"); });
    h.Click("超级按钮39");
    // The walk did not take the record lent as a save point, but the next item.
    QCOMPARE(h.Peek<float>(kLeaderPos), 4.0f);
    QCOMPARE(h.context.session.ItemWalkCursor, 4);
    QCOMPARE(h.Peek<uint32_t>(record + 0xa4), 24u);
    QCOMPARE(h.Peek<uint32_t>(record), 0u);
  }

  void leaderMovesOntoTheFindWithSpaceForAnOutdoorChest_data() {
    QTest::addColumn<bool>("outdoor");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("autoTake");
    QTest::addColumn<bool>("gameInFront");
    QTest::addColumn<int>("spaceEvents");
    QTest::newRow("outdoor chest, taking, game in front") << true << 26 << true << true << 4;
    QTest::newRow("game not in front") << true << 41 << true << false << 0;
    QTest::newRow("not taking") << true << 26 << false << true << 0;
    QTest::newRow("outdoor item") << true << 24 << true << true << 0;
    QTest::newRow("indoor chest") << false << 26 << true << true << 0;
  }
  void leaderMovesOntoTheFindWithSpaceForAnOutdoorChest() {
    QFETCH(bool, outdoor);
    QFETCH(int, kind);
    QFETCH(bool, autoTake);
    QFETCH(bool, gameInFront);
    QFETCH(int, spaceEvents);
    Harness h;
    const uint32_t record = outdoor ? Outdoor(9) : Indoor(9);
    h.Object(record, static_cast<uint8_t>(kind));
    // Copied as raw words: a signalling NaN would not survive a trip through a float.
    const uint32_t words[3] = {0x7FA00001, std::bit_cast<uint32_t>(-12.5f), 0x41AC0000};
    for (uint32_t axis = 0; axis < 3; ++axis) {
      h.Poke(record + 0x84 + 4 * axis, words[axis]);
    }
    h.Poke<uint8_t>(record + 0xa6, 1);
    h.Poke<int32_t>(kLayerWord, 0x55);
    h.Poke<int32_t>(kLeaderActor + 4, 77);  // the placement pair has no height
    if (!gameInFront) {
      h.fakes.desktop->SetForeground(h.fakes.desktop->AddWindow(1, "Notes", "notes"));
    }
    h.Check("选择框4", autoTake);
    h.Check("选择框5", true);
    h.Click(outdoor ? "超级按钮1" : "超级按钮6");

    QCOMPARE(h.SpaceEvents(), spaceEvents);
    if (spaceEvents > 0) {
      const auto& sent = h.fakes.keyboard->sentEvents();
      QCOMPARE(sent[0].down, true);
      QCOMPARE(sent[1].down, false);
      QCOMPARE(sent[0].scanCode, uint8_t{0x39});
    }
    for (uint32_t axis = 0; axis < 3; ++axis) {
      QCOMPARE(h.Peek<uint32_t>(kLeaderPos + 4 * axis), words[axis]);
    }
    QCOMPARE(h.Peek<uint32_t>(kLeaderActor), words[0]);
    QCOMPARE(h.Peek<int32_t>(kLeaderActor + 4), 77);
    QCOMPARE(h.Peek<uint32_t>(kLeaderActor + 8), words[2]);
    QCOMPARE(h.Peek<int32_t>(kLayerWord), 1);
    QCOMPARE(h.OnSounds(), 1);
  }

  void resetAndTakeAllTouchOnlyTheirRecords() {
    Harness h;
    struct Row {
      uint32_t record;
      uint8_t kind;
      uint16_t afterReset;  // state after 重置所有物品 (from 1); 9 = untouched
      uint16_t afterTake;   // state after 得到所有物品 (from 0); 9 = untouched
    } rows[] = {
        {Outdoor(0), 24, 0, 1},  {Outdoor(50), 26, 0, 9}, {Outdoor(100), 41, 0, 1},
        {Outdoor(7), 42, 9, 9},  {Indoor(20), 26, 0, 1},  {Indoor(21), 24, 9, 1},
        {Indoor(100), 41, 9, 1}, {Indoor(5), 2, 9, 9},
    };
    const auto seed = [&](uint16_t state) {
      for (const Row& row : rows) {
        h.Object(row.record, row.kind);
        h.Poke<uint16_t>(row.record, state);
        h.Poke<uint8_t>(row.record + 0x5d, 9);
        h.Poke<uint8_t>(row.record + 0x5e, 9);
      }
    };
    const auto verify = [&](uint16_t from, uint16_t Row::*expected) {
      for (const Row& row : rows) {
        const uint16_t want = row.*expected;
        const bool touched = want != 9;
        QCOMPARE(h.State(row.record), touched ? want : from);
        QCOMPARE(h.Peek<uint8_t>(row.record + 0x5d), uint8_t(touched ? 1 : 9));
        QCOMPARE(h.Peek<uint8_t>(row.record + 0x5e), uint8_t(touched ? 1 : 9));
      }
    };
    seed(1);
    h.Click("超级按钮3");
    verify(1, &Row::afterReset);
    seed(0);
    h.Click("超级按钮4");
    verify(0, &Row::afterTake);
    QCOMPARE(h.OnSounds(), 2);

    // Reset current: whatever the kind, the record the walk found last.
    h.context.session.ItemWalkCursor = 50;
    h.Click("超级按钮1");
    h.Poke<uint16_t>(Outdoor(50), 1);
    h.Poke<uint8_t>(Outdoor(50) + 0x5d, 0);
    h.Click("超级按钮2");
    QCOMPARE(h.State(Outdoor(50)), uint16_t{0});
    QCOMPARE(h.Peek<uint8_t>(Outdoor(50) + 0x5d), uint8_t{1});
  }

  void editsWriteTheCurrentRecord() {
    Harness h;
    h.Object(Outdoor(2), 24);
    h.Object(Outdoor(3), 26);
    h.Click("超级按钮1");  // the loose item
    h.Type("编辑框22", QStringLiteral("12.5"));
    QCOMPARE(h.Peek<float>(Outdoor(2) + 0xac), 12.5f);
    QCOMPARE(h.Peek<float>(Outdoor(2) + 0xbc), 0.0f);
    h.Choose("组合框2", 3);
    QCOMPARE(h.Peek<float>(Outdoor(2) + 0xa8), 1004.0f);

    h.Click("超级按钮1");  // the chest
    h.Type("编辑框22", QStringLiteral("999"));
    QCOMPARE(h.Peek<float>(Outdoor(3) + 0xbc), 999.0f);
    h.Choose("组合框6", 409);
    QCOMPARE(h.Peek<float>(Outdoor(3) + 0xb8), 11309.0f);
    h.Choose("组合框7", 4);
    QCOMPARE(h.Peek<uint8_t>(Outdoor(3) + 0xa7), uint8_t{4});
    // Showing the records wrote nothing but the player's choices.
    QCOMPARE(h.Peek<float>(Outdoor(3) + 0xac), 0.0f);
  }

  // --- 出口●坐标 -----------------------------------------------------------------------

  void stepsMoveOneAxisAndDropTheFraction_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("axis");
    QTest::addColumn<QString>("step");
    QTest::addColumn<float>("start");
    QTest::addColumn<float>("result");
    QTest::newRow("右") << "超级按钮10" << 0 << "100" << 10.75f << 110.0f;
    QTest::newRow("左") << "超级按钮9" << 0 << "100" << 10.75f << -90.0f;
    QTest::newRow("前 takes from z") << "超级按钮7" << 2 << "100" << -0.5f << -100.0f;
    QTest::newRow("后") << "超级按钮8" << 2 << "33.9" << 1.0f << 34.0f;
    QTest::newRow("上") << "超级按钮11" << 1 << "50" << 2.5f << 52.0f;
    QTest::newRow("下") << "超级按钮12" << 1 << "50" << 2.5f << -48.0f;
    QTest::newRow("no number: truncation only") << "超级按钮10" << 0 << "abc" << 10.75f << 10.0f;
  }
  void stepsMoveOneAxisAndDropTheFraction() {
    QFETCH(QString, button);
    QFETCH(int, axis);
    QFETCH(QString, step);
    QFETCH(float, start);
    QFETCH(float, result);
    Harness h;
    for (const char* box : {"编辑框30", "编辑框56", "编辑框55"}) {
      h.Find<QLineEdit>(box)->setText(step);
    }
    const uint32_t offset = 4 * static_cast<uint32_t>(axis);
    h.Poke(kLeaderPos + offset, start);
    const float placement[3] = {-7.25f, 8.5f, 9.75f};
    for (uint32_t i = 0; i < 3; ++i) {
      h.Poke(kLeaderActor + 4 * i, placement[i]);
    }
    h.Find(button.toUtf8().constData())->click();
    QCOMPARE(h.Peek<float>(kLeaderPos + offset), result);
    for (uint32_t i = 0; i < 3; ++i) {
      // x and z follow into the placement pair; height never does.
      const bool follows = static_cast<int>(i) == axis && axis != 1;
      QCOMPARE(h.Peek<float>(kLeaderActor + 4 * i), follows ? result : placement[i]);
    }
    QCOMPARE(h.OnSounds(), 1);
  }

  void positionIsSavedAndRestoredAsWholeNumbers() {
    Harness h;
    h.Poke(kLeaderPos, 10.75f);
    h.Poke(kLeaderPos + 4, -3.5f);
    h.Poke(kLeaderPos + 8, 1e6f);
    emit h.context.refreshTimers.attributes().ticked();
    h.Click("超级按钮13");
    QCOMPARE(h.Text("编辑框27"), QStringLiteral("10.75"));
    QCOMPARE(h.Text("编辑框28"), QStringLiteral("-3.5"));
    QCOMPARE(h.Text("编辑框29"), QStringLiteral("1000000"));

    h.Find<QLineEdit>("编辑框27")->setText(QStringLiteral("123.9"));
    h.Find<QLineEdit>("编辑框28")->setText(QStringLiteral("-0.5"));
    h.Click("超级按钮14");
    QCOMPARE(h.Peek<float>(kLeaderPos), 123.0f);
    QCOMPARE(h.Peek<uint32_t>(kLeaderPos + 4), 0u);  // +0.0
    QCOMPARE(h.Peek<float>(kLeaderPos + 8), 1e6f);
    QCOMPARE(h.Peek<float>(kLeaderActor), 123.0f);
    QCOMPARE(h.Peek<float>(kLeaderActor + 8), 1e6f);
    QCOMPARE(h.OnSounds(), 2);
  }

  void positionEditsWriteTheirAxis() {
    Harness h;
    h.Poke(kLeaderActor + 4, 5.0f);
    h.Type("编辑框24", QStringLiteral("-12.25"));
    h.Type("编辑框25", QStringLiteral("7.5"));
    QCOMPARE(h.Peek<float>(kLeaderPos), -12.25f);
    QCOMPARE(h.Peek<float>(kLeaderActor), -12.25f);
    QCOMPARE(h.Peek<float>(kLeaderPos + 4), 7.5f);
    QCOMPARE(h.Peek<float>(kLeaderActor + 4), 5.0f);
    QCOMPARE(h.OnSounds(), 0);
  }

  void mapLayerToggles_data() {
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::newRow("from 0") << 0 << 1 << 0;
    QTest::newRow("from 1") << 1 << 0 << 1;
    QTest::newRow("from another layer") << 3 << 0 << 1;
  }
  void mapLayerToggles() {
    QFETCH(int, before);
    QFETCH(int, first);
    QFETCH(int, second);
    Harness h;
    h.Poke<int32_t>(kLayerWord, before);
    for (int expected : {first, second}) {
      h.fakes.sound->ClearPlays();
      h.Click("超级按钮81");
      QCOMPARE(h.Peek<int32_t>(kLayerWord), expected);
      QCOMPARE(h.Find("超级按钮81")->text(), QStringLiteral("地图层次%1").arg(expected));
      QCOMPARE(h.OnSounds(), expected == 1 ? 1 : 0);
      QCOMPARE(h.OffSounds(), expected == 0 ? 1 : 0);
    }
  }

  void exitWalkSkipsExitsWithoutPlaceOrDestination() {
    Harness h;
    h.Object(Outdoor(2), 20, 0, 0, 0);  // no place
    h.Poke<int32_t>(Outdoor(2) + 0xe4, 3);
    h.Object(Outdoor(4), 25);  // no destination
    h.Object(Outdoor(6), 5);   // no exit
    h.Poke<int32_t>(Outdoor(6) + 0xe4, 3);
    h.Object(Outdoor(8), 14, 40.5f, 1, -8);
    h.Poke<int32_t>(Outdoor(8) + 0xe4, 12);
    h.Poke<uint8_t>(Outdoor(8) + 0xa6, 1);
    h.Click("超级按钮5");
    QCOMPARE(h.Text("编辑框1006"), Hex(Outdoor(8)));
    QCOMPARE(h.Text("编辑框1008"), QStringLiteral("12"));
    QCOMPARE(h.Peek<float>(kLeaderPos), 40.5f);
    QCOMPARE(h.Peek<int32_t>(kLayerWord), 1);
    QCOMPARE(h.OnSounds(), 1);

    h.Click("超级按钮5");  // no further exit: one OffSound, and the walk starts over
    QCOMPARE(h.OffSounds(), 1);
    QCOMPARE(h.context.session.ExitWalkCursor, 0);
    h.Object(Outdoor(2), 20, 1, 0, 0);  // the same exit with a place is a stop
    h.Click("超级按钮5");
    QCOMPARE(h.Text("编辑框1006"), Hex(Outdoor(2)));
    QCOMPARE(h.Text("编辑框1008"), QStringLiteral("3"));
    QCOMPARE(h.Peek<float>(kLeaderPos), 1.0f);
  }

  // --- 全体控制 ------------------------------------------------------------------------

  void elementWalkTriggersOnTheWayAndWraps() {
    Harness h;
    h.Object(Outdoor(10), 0);
    h.Object(Outdoor(40), 26);
    h.Object(Outdoor(70), 0, 0, 0, 0);  // no place: passed over
    h.Object(Outdoor(100), 3);
    h.context.session.ElementWalkCursor = 5;
    h.Check("选择框35", true);
    h.Click("超级按钮43");
    for (int i : {10, 40, 100}) {
      QCOMPARE(h.State(Outdoor(i)), uint16_t{1});
    }
    QCOMPARE(h.State(Outdoor(70)), uint16_t{0});
    QCOMPARE(h.OffSounds(), 1);
    QCOMPARE(h.context.session.ElementWalkCursor, 0);
  }

  void elementWalkEndingOnARecordWithoutPlaceWrapsSilently() {
    Harness h;
    h.context.session.ElementWalkCursor = 90;
    h.Click("超级按钮43");
    QCOMPARE(h.context.session.ElementWalkCursor, 101);
    QCOMPARE(h.OffSounds() + h.OnSounds(), 0);
    h.Object(Outdoor(0), 7);
    h.Check("选择框30", true);
    h.Click("超级按钮43");
    QCOMPARE(h.Text("编辑框1006"), Hex(Outdoor(0)));
    QCOMPARE(h.context.session.ElementWalkCursor, 1);
  }

  void elementWalkStopsWhereItMayMoveTheLeader_data() {
    QTest::addColumn<bool>("skipExits");
    QTest::addColumn<bool>("trigger");
    QTest::addColumn<int>("stop");
    QTest::addColumn<int>("layer");
    // Records: 1 kind 0, 2 kind 14, 3 kind 25, 4 kind 20, 5 big chest.
    QTest::newRow("every kind stops, with layer") << false << false << 1 << 1;
    QTest::newRow("exits but 20 passed over, no layer") << true << false << 4 << 5;
    QTest::newRow("and triggered") << true << true << 4 << 5;
  }
  void elementWalkStopsWhereItMayMoveTheLeader() {
    QFETCH(bool, skipExits);
    QFETCH(bool, trigger);
    QFETCH(int, stop);
    QFETCH(int, layer);
    Harness h;
    const uint8_t kinds[] = {0, 14, 25, 20, 26};
    for (int i = 1; i <= 5; ++i) {
      h.Object(Outdoor(i), kinds[i - 1], 10.0f * i, 0, 1);
      h.Poke<uint8_t>(Outdoor(i) + 0xa6, 1);
    }
    h.Poke<int32_t>(kLayerWord, 5);
    h.Check("选择框33", skipExits);
    h.Check("选择框35", trigger);
    h.Check("选择框30", true);
    h.context.session.ElementWalkCursor = 1;
    h.Click("超级按钮43");
    QCOMPARE(h.Text("编辑框1006"), Hex(Outdoor(stop)));
    QCOMPARE(h.Peek<float>(kLeaderPos), 10.0f * stop);
    QCOMPARE(h.Peek<int32_t>(kLayerWord), layer);
    QCOMPARE(h.State(Outdoor(stop)), uint16_t(trigger ? 1 : 0));
    for (int skipped = 1; skipped < stop; ++skipped) {
      QCOMPARE(h.State(Outdoor(skipped)), uint16_t{0});
    }
    if (skipExits) {
      // The big chest: triggered, it is left to the game, which gets Space down and up.
      h.Click("超级按钮43");
      QCOMPARE(h.Peek<float>(kLeaderPos), 50.0f);
      QCOMPARE(h.State(Outdoor(5)), uint16_t{0});
      QCOMPARE(h.SpaceEvents(), trigger ? 2 : 0);
    }
  }

  void elementsClearedAndReset() {
    Harness h;
    h.Object(Outdoor(3), 5);
    h.Poke<uint8_t>(Outdoor(3) + 0x5d, 1);
    h.Poke<uint8_t>(Outdoor(4) + 0x5d, 2);  // not exactly 1: left alone
    h.Click("超级按钮41");
    QCOMPARE(h.Peek<uint8_t>(Outdoor(3) + 0x5d), uint8_t{0});
    QCOMPARE(h.Peek<uint8_t>(Outdoor(4) + 0x5d), uint8_t{2});

    h.Poke<uint16_t>(Outdoor(3), 0x0101);
    h.Click("超级按钮45");
    for (int i : {0, 3, 4, 100}) {  // also the records whose bytes are all zero
      QCOMPARE(h.State(Outdoor(i)), uint16_t{0});
      QCOMPARE(h.Peek<uint8_t>(Outdoor(i) + 0x5d), uint8_t{1});
      QCOMPARE(h.Peek<uint8_t>(Outdoor(i) + 0x5e), uint8_t{1});
    }
    QCOMPARE(h.OnSounds(), 2);
  }

  void monsterPassesHandleRecordsZeroToN_data() {
    QTest::addColumn<QString>("last");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("handled");  // records 0 to handled - 1 change
    // Where the monster array lies: one mapping, or (as Wine maps the game's image) two side
    // by side from 0xCE0000 on, or two with an unmapped page between them.
    QTest::addColumn<int>("split");
    QTest::newRow("default 50") << "50" << 2 << 51 << 0;
    QTest::newRow("no number") << "abc" << 2 << 1 << 0;
    QTest::newRow("negative") << "-3" << 2 << 0 << 0;
    QTest::newRow("far past the monsters") << "4000000000" << 2 << 51 << 0;
    QTest::newRow("not a maze") << "50" << 1 << 0 << 0;
    QTest::newRow("across two mappings") << "50" << 2 << 51 << 1;
    QTest::newRow("far past, two mappings") << "4000000000" << 2 << 51 << 1;
    QTest::newRow("up to a gap") << "50" << 2 << 23 << 2;
  }
  void monsterPassesHandleRecordsZeroToN() {
    QFETCH(QString, last);
    QFETCH(int, mode);
    QFETCH(int, handled);
    QFETCH(int, split);
    Harness h;
    if (split > 0) {
      FakeProcessMemory& memory = *h.fakes.memory;
      memory.MapRegion(h.game.pid(), 0xCB0000, 0x30000);  // replaces the one mapping
      const uint32_t second = split == 1 ? 0xCE0000 : 0xCE1000;
      memory.MapRegion(h.game.pid(), second, 0xD1D000 - second);
    }
    h.Poke<int32_t>(kMapMode, mode);
    h.Find<QLineEdit>("编辑框57")->setText(last);
    const auto monster = [](int i) { return kMonsters + static_cast<uint32_t>(i) * 0x2288; };
    for (int i = 0; i <= 50; ++i) {
      h.Poke<uint8_t>(monster(i), 1);
    }
    h.Click("超级按钮44");
    for (int i = 0; i <= 50; ++i) {
      QCOMPARE(h.Peek<uint8_t>(monster(i)), uint8_t(i < handled ? 0 : 1));
    }
    h.Click("超级按钮35");
    for (int i = 0; i <= 50; ++i) {
      QCOMPARE(h.Peek<uint8_t>(monster(i)), uint8_t{1});
    }
    QCOMPARE(h.OnSounds(), 2);  // also when nothing was done
  }

  // The automatic modes run a pass twice a second: where the monsters' memory ends is asked
  // once a game, and again only after a read inside it failed (the game's memory changed).
  void automaticMonsterPassesAskWhereTheMonstersEndOnce() {
    Harness h;
    h.Poke<int32_t>(kMapMode, 2);
    const auto monster = [](int i) { return kMonsters + static_cast<uint32_t>(i) * 0x2288; };
    auto* clearTimer = h.Find<FormTimer>("时钟8");
    h.Click("选择框31");
    const int asked = h.fakes.memory->regionEndQueries();
    for (int tick = 0; tick < 3; ++tick) {
      h.Poke<uint8_t>(monster(50), 1);
      emit clearTimer->ticked();
      QCOMPARE(h.Peek<uint8_t>(monster(50)), uint8_t{0});
    }
    QCOMPARE(h.fakes.memory->regionEndQueries(), asked + 1);

    // The memory past 0xCE0000 goes away: that tick's read fails, the next asks again and
    // stops where the memory now ends.
    h.fakes.memory->MapRegion(h.game.pid(), 0xCB0000, 0x30000);
    h.Poke<uint8_t>(monster(0), 1);
    emit clearTimer->ticked();
    QCOMPARE(h.Peek<uint8_t>(monster(0)), uint8_t{0});
    QCOMPARE(h.fakes.memory->regionEndQueries(), asked + 1);
    h.Poke<uint8_t>(monster(22), 1);
    h.fakes.memory->ClearTransfers();
    emit clearTimer->ticked();
    QCOMPARE(h.fakes.memory->regionEndQueries(), asked + 2);
    QCOMPARE(h.Peek<uint8_t>(monster(22)), uint8_t{0});
    // One gathered read of the presence bytes, of the 23 monsters left in memory only.
    int presenceReads = 0;
    for (const auto& transfer : h.fakes.memory->transfers()) {
      if (!transfer.write && transfer.address == kMonsters) {
        ++presenceReads;
        QCOMPARE(transfer.ranges, size_t{23});
      }
    }
    QCOMPARE(presenceReads, 1);
  }

  void automaticMonsterModesExcludeEachOther() {
    Harness h;
    h.Poke<int32_t>(kMapMode, 2);
    h.Poke<uint8_t>(kMonsters, 1);
    auto* clearTimer = h.Find<FormTimer>("时钟8");
    auto* respawnTimer = h.Find<FormTimer>("时钟7");
    h.Click("选择框31");
    QCOMPARE(clearTimer->period(), 500);
    QVERIFY(h.Find<QCheckBox>("选择框31")->isChecked());
    QVERIFY(!h.Find<QCheckBox>("选择框32")->isEnabled());
    emit clearTimer->ticked();
    QCOMPARE(h.Peek<uint8_t>(kMonsters), uint8_t{0});

    h.Find("选择框32")->setEnabled(true);  // a click that gets through all the same
    h.Click("选择框32");
    QCOMPARE(respawnTimer->period(), 0);
    QCOMPARE(clearTimer->period(), 500);
    QVERIFY(!h.Find<QCheckBox>("选择框32")->isChecked());

    h.Click("选择框31");
    QCOMPARE(clearTimer->period(), 0);
    QVERIFY(h.Find("选择框32")->isEnabled());
    QCOMPARE(h.OnSounds(), 1);
    QCOMPARE(h.OffSounds(), 1);
  }

  // --- 存档点 ----------------------------------------------------------------------------

  void saveDialogueTriggerPutsTheRecordBackAndRefusesASecondOne() {
    Harness h;
    const uint32_t record = Indoor(0);
    const uint32_t words[3] = {0x33220001, 0x11223300, 0x44AA0107};  // +0x00, +0x5d, +0xa4
    const uint32_t offsets[3] = {0x00, 0x5d, 0xa4};
    for (int i = 0; i < 3; ++i) {
      h.Poke(record + offsets[i], words[i]);
    }
    h.Click("超级按钮40");
    QCOMPARE(h.Peek<uint8_t>(kManualSave), uint8_t{1});

    std::array<uint32_t, 3> during{};
    QTimer::singleShot(300, [&] {
      for (int i = 0; i < 3; ++i) {
        during[i] = h.Peek<uint32_t>(record + offsets[i]);
      }
      h.Click("超级按钮39");  // a second trigger while the first holds the record
    });
    QElapsedTimer clock;
    clock.start();
    h.Click("超级按钮39");
    QVERIFY(clock.elapsed() >= 1000);
    QCOMPARE(during, (std::array<uint32_t, 3>{1, 1, 42}));
    for (int i = 0; i < 3; ++i) {
      QCOMPARE(h.Peek<uint32_t>(record + offsets[i]), words[i]);
    }
    // Saving anywhere, the trigger, and the second click answered as a trigger is.
    QCOMPARE(h.OnSounds(), 3);
  }

  void saveWalkWithoutSavePointLendsRecord56() {
    Harness h;
    h.Object(Outdoor(56), 8);
    h.Check("选择框34", true);
    int kindDuring = 0;
    int offSoundsDuring = 0;
    QTimer::singleShot(300, [&] {
      kindDuring = h.Peek<uint8_t>(Outdoor(56) + 0xa4);
      offSoundsDuring = h.OffSounds();
    });
    h.Click("超级按钮38");
    QCOMPARE(kindDuring, 42);
    QCOMPARE(offSoundsDuring, 1);
    QCOMPARE(h.Peek<uint8_t>(Outdoor(56) + 0xa4), uint8_t{8});
    QCOMPARE(h.context.session.SaveWalkCursor, 0);
  }

  void saveWalkFindsSavePointsAndMovesWithoutLayer() {
    Harness h;
    h.Object(Outdoor(30), 42, 12.5f, 0, 12);
    h.Poke<uint8_t>(Outdoor(30) + 0xa6, 1);
    h.Object(Outdoor(61), 42, -4, 0, 5);
    h.Check("选择框29", true);
    h.Click("超级按钮38");
    QCOMPARE(h.Peek<float>(kLeaderPos), 12.5f);
    QCOMPARE(h.Peek<int32_t>(kLayerWord), 0);
    QCOMPARE(h.State(Outdoor(30)), uint16_t{0});
    h.Check("选择框28", true);
    h.Click("超级按钮38");
    QCOMPARE(h.Text("编辑框1006"), Hex(Outdoor(61)));
    QCOMPARE(h.State(Outdoor(61)), uint16_t{1});
    QCOMPARE(h.OnSounds(), 2);
  }

  // --- 机关 ------------------------------------------------------------------------------

  void mechanismWalkOpensAndShowsCrowdMechanisms() {
    Harness h;
    h.Object(Outdoor(4), 2);
    h.Poke<int32_t>(Outdoor(4) + 0xa8, 1);
    h.Object(Outdoor(9), 29);
    h.Poke<int32_t>(Outdoor(9) + 0xa8, 3);
    h.Object(Outdoor(12), 42);  // no mechanism
    h.Object(Outdoor(15), 22);
    h.Check("选择框26", true);

    h.Click("超级按钮34");
    QCOMPARE(h.Text("编辑框1006"), Hex(Outdoor(4)));
    QCOMPARE(h.State(Outdoor(4)), uint16_t{1});
    QCOMPARE(h.Peek<int32_t>(Outdoor(4) + 0xa8), 1);
    h.Choose("组合框32", 3);
    QCOMPARE(h.Peek<int32_t>(Outdoor(4) + 0xa8), 3);

    h.Click("超级按钮34");
    QCOMPARE(h.Text("编辑框54"), QStringLiteral("3"));
    QCOMPARE(h.Peek<int32_t>(Outdoor(9) + 0xa8), 0);  // nobody needed any more
    QCOMPARE(h.State(Outdoor(9)), uint16_t{0});
    QVERIFY(!h.Find<QComboBox>("组合框32")->isEnabled());
    QVERIFY(h.Find<QLineEdit>("编辑框54")->isEnabled());
    h.Type("编辑框54", QStringLiteral("7.9"));
    QCOMPARE(h.Peek<int32_t>(Outdoor(9) + 0xa8), 7);

    h.Click("超级按钮34");
    QCOMPARE(h.Text("编辑框1006"), Hex(Outdoor(15)));
    QVERIFY(!h.Find<QComboBox>("组合框32")->isEnabled());  // kind 22 leaves it as it was

    h.Click("超级按钮34");  // none left
    QCOMPARE(h.OffSounds(), 1);
    QCOMPARE(h.context.session.MechanismWalkCursor, 0);
  }

  void openAllOpensOnlyMechanisms() {
    Harness h;
    const uint8_t kinds[] = {2, 22, 27, 29, 24, 42, 12, 23};
    for (int i = 0; i < 8; ++i) {
      h.Object(Outdoor(i * 10), kinds[i]);
    }
    h.Click("超级按钮37");
    for (int i = 0; i < 8; ++i) {
      const bool mechanism = i < 4;
      QCOMPARE(h.State(Outdoor(i * 10)), uint16_t(mechanism ? 1 : 0));
      QCOMPARE(h.Peek<uint8_t>(Outdoor(i * 10) + 0x5d), uint8_t(mechanism ? 1 : 0));
    }
  }
};

}  // namespace vellmora

QTEST_MAIN(vellmora::MapPagesTest)
#include "MapPagesTest.moc"
