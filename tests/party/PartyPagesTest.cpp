// SPDX-License-Identifier: GPL-3.0-or-later
// The party pages driven as a player would, against a fake game seeded with a party.

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <array>
#include <bit>
#include <cstring>

#include "app/CatalogueFiller.h"
#include "app/NumberEdit.h"
#include "core/FormTimer.h"
#include "data/sounds/SoundClips.h"
#include "party/AffinityGroup.h"
#include "party/AttributesGroup.h"
#include "party/RosterGroup.h"
#include "party/SkillsEquipmentGroup.h"
#include "program/MainWindow.h"
#include "tests/fixtures/FakeGame.h"
#include "tests/fixtures/FakePlatform.h"
#include "tests/fixtures/WholeWindow.h"

namespace vellmora {

namespace {

// Qt tests that click, type and choose in the real main window, then compare the bytes in a
// simulated process with what the game should hold. Each test builds its own Harness, which maps
// memory, links the pointers and ticks the attach timer before the test body runs. Values go in
// with the Poke helpers, a player action or a hand-fired timer tick follows, and the Peek helpers
// or the control texts give the result. No test waits for a real timer period, so the order of
// poke, action and tick in a body is the order the window sees.
constexpr uint32_t kParty = 0xC0F160;
// Distance between two members' records. The skill and equipment addresses below lie inside member
// 0's record (kParty + 0x194 and kParty + 0xdc), so the same stride reaches another member's copy.
constexpr uint32_t kStride = 0x5f4;
constexpr uint32_t kMoney = 0xC10CE4;
// One membership byte per member, next to each other, so these are indexed by m alone and not by
// kStride.
constexpr uint32_t kFlags = 0xC11124;
// This lies 4 bytes past the address the game's leader pointers hold: those point at 0xC11130 + m
// * kActorStride, while position fields are counted from here. Mixing the two bases shifts a check
// by one word.
constexpr uint32_t kActorTable = 0xC11134;
constexpr uint32_t kActorStride = 0x2288;
constexpr uint32_t kLeaderFlag = 0xC113A8;
constexpr uint32_t kLeaderIndex = 0xC1C2FC;
constexpr uint32_t kLeaderObject = 0xC1D1E0;
constexpr uint32_t kBeads = 0xC01E11;
constexpr uint32_t kAffinity = 0xC0EE7C;
constexpr uint32_t kPlayTime = 0xC01D10;
constexpr uint32_t kTitles = 0x228FFD0;
constexpr uint32_t kSkillBlock = 0xC0F2F4;
constexpr uint32_t kEquip = 0xC0F23C;
constexpr uint32_t kBattleObject = 0x3000000;
constexpr uint32_t kBattleData = 0x3001000;
// The table is reached through two pointers the Harness sets up: kBattleAddr holds kBattleObject,
// and kBattleObject + 0x10 holds kBattleData. Entries are 4 bytes and indexed by level, so level
// 37 is at kExpTable + 148.
constexpr uint32_t kExpTable = kBattleData + 0x5b88;
// Holds a pointer to the leading actor's object. The position that a leader jump copies is in the
// floats at +0x08, +0x0c and +0x10 from here.
constexpr uint32_t kLeaderSlot = test::FakeGame::kLeaderSlotBase + 0x17c;

uint32_t Member(int m) {
  return kParty + static_cast<uint32_t>(m) * kStride;
}

// A game with a party: the regions the party pages use, and a few values in them.
struct Harness {
  // Declaration order matters: the context is built from the fakes, the game from their memory and
  // desktop, and the window from the context. Destruction runs the other way, so the window goes
  // before what it refers to.
  test::FakePlatform fakes;
  AppContext context{fakes.Create()};
  test::FakeGame game{*fakes.memory, *fakes.desktop};
  test::WholeWindow window{context};
  QStringList messages;

  Harness() {
    game.Start();
    FakeProcessMemory& memory = *fakes.memory;
    // One region from 0xC01000 up to 0xC4A000 covers the play time, beads, affinity, party
    // records, actors and leader fields. The next two cover the title counters and the battle
    // object with its data.
    memory.MapRegion(game.pid(), 0xC01000, 0x49000);
    memory.MapRegion(game.pid(), 0x228F000, 0x11000);
    memory.MapRegion(game.pid(), kBattleObject, 0x8000);
    // These three pokes form the pointer chain and must precede the attach tick, so that the first
    // look at the game already finds it complete.
    game.PokeU32(test::FakeGame::kBattleAddr - 12, test::FakeGame::kLeaderSlotBase);
    game.PokeU32(test::FakeGame::kBattleAddr, kBattleObject);
    game.PokeU32(kBattleObject + 0x10, kBattleData);
    for (int m = 0; m < 5; ++m) {
      // Members 0 to 3 travel and member 4 does not, which is the full party of four. Tests that
      // need another party overwrite these bytes.
      PokeByte(kFlags + m, m < 4 ? 1 : 0);
    }
    // Attaching happens inside this emit, without waiting for the timer, and the next line relies
    // on that: TargetPid must already be the fake process.
    emit window.attachTimer().ticked();
    Q_ASSERT(context.session.TargetPid == test::FakeGame::kPid);
    // Message boxes are replaced by a recorder, since a modal box would block the test. Each
    // message is kept as "title:text", the form the expected strings below use.
    for (auto* group : std::initializer_list<QObject*>{roster(), affinity()}) {
      if (auto* r = qobject_cast<RosterGroup*>(group)) {
        r->SetMessageFunction([this](QWidget*, const QString& title, const QString& text) {
          messages << title + ":" + text;
        });
      } else if (auto* a = qobject_cast<AffinityGroup*>(group)) {
        a->SetMessageFunction([this](QWidget*, const QString& title, const QString& text) {
          messages << title + ":" + text;
        });
      }
    }
    window.resize(1280, 800);
    window.show();
  }

  template <typename T>
  T* Find(const char* name) {
    T* control = window.findChild<T*>(QString::fromUtf8(name));
    // A misspelt or renamed control stops here with its name, in builds with assertions on, rather
    // than as a null pointer somewhere in a test.
    Q_ASSERT_X(control, "Find", name);
    return control;
  }
  AttributesGroup* attributes() { return Find<AttributesGroup>("分组框6"); }
  RosterGroup* roster() { return Find<RosterGroup>("分组框13"); }
  AffinityGroup* affinity() { return Find<AffinityGroup>("分组框17"); }
  SkillsEquipmentGroup* skills() { return Find<SkillsEquipmentGroup>("分组框2"); }
  NumberEdit* Edit(const char* name) { return Find<NumberEdit>(name); }
  QString Text(const char* name) { return Edit(name)->text(); }

  void PokeI32(uint32_t address, int32_t value) {
    // The bit pattern is kept, so -3 is stored as 0xFFFFFFFD and PeekI32 turns it back into -3.
    game.PokeU32(address, std::bit_cast<uint32_t>(value));
  }
  int32_t PeekI32(uint32_t address) { return std::bit_cast<int32_t>(game.PeekU32(address)); }
  void PokeBytes(uint32_t address, const void* data, size_t size) {
    fakes.memory->Poke(game.pid(), address, std::span(static_cast<const std::byte*>(data), size));
  }
  void PokeByte(uint32_t address, uint8_t value) { PokeBytes(address, &value, 1); }
  void PokeFloat(uint32_t address, float value) { PokeBytes(address, &value, 4); }
  void PokeDouble(uint32_t address, double value) { PokeBytes(address, &value, 8); }
  template <typename T>
  T Peek(uint32_t address) {
    // The buffer has exactly the size of T, so the type argument decides how many bytes are read:
    // uint8_t for switches and beads, int16_t for use counts, double for the play time.
    std::array<std::byte, sizeof(T)> bytes{};
    fakes.memory->Peek(game.pid(), address, bytes);
    return std::bit_cast<T>(bytes);
  }

  int WritesSince() {
    // Counts the writes in the fake's transfer log. Call ClearTransfers just before the step under
    // test, or earlier traffic is counted too.
    int writes = 0;
    for (const auto& transfer : fakes.memory->transfers()) {
      writes += transfer.write ? 1 : 0;
    }
    return writes;
  }

  // The player types `text` over the box's contents.
  void Type(const char* name, const QString& text) {
    NumberEdit* edit = Edit(name);
    edit->setFocus();
    // Selecting the old contents makes the first key replace them; otherwise the text would be
    // added to the number already shown.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  }
  // The player picks item `index` of a combo box.
  void Choose(const char* name, int index) {
    auto* combo = Find<QComboBox>(name);
    combo->setCurrentIndex(index);
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so it is
    // sent by hand. Tests that only want to preset a combo box call setCurrentIndex alone.
    emit combo->activated(index);
  }
  // Fires the timer's signal directly, so one call is exactly one tick and the period plays no
  // part.
  void Tick(const char* timerName) { emit Find<FormTimer>(timerName)->ticked(); }
  void RefreshAttributes() { emit context.refreshTimers.attributes().ticked(); }
  void RefreshRoster() { emit context.refreshTimers.roster().ticked(); }
  int OnSounds() { return fakes.sound->PlayCount(OnSoundClip()); }
};

}  // namespace

class PartyPagesTest : public QObject {
  Q_OBJECT

 private slots:
  // --- 人物基本属性 -----------------------------------------------------------------

  void refreshShowsTheChosenMemberAndWritesNothing() {
    Harness h;
    const uint32_t m2 = Member(2);
    h.PokeI32(m2 + 0x0, 37);
    h.PokeI32(m2 + 0x6c, 71240);
    h.PokeI32(m2 + 0x154, 880);
    h.PokeI32(m2 + 0x4, 990);
    h.PokeI32(m2 + 0x30, 26);
    h.PokeI32(kMoney, 12850);
    h.PokeI32(kExpTable + 4 * 37, 83000);
    // The leader is deliberately not the chosen member 2, so mixing up the two indexes would show
    // in the leader addresses checked at the end.
    h.PokeI32(kLeaderIndex, 3);
    h.PokeI32(kLeaderIndex + 0x18 + 8, 7);
    // 200 does not fit a signed byte: read as signed it would show -56, so the expected "200"
    // proves the counter is read unsigned.
    h.PokeByte(kBeads + 6, 200);

    h.Choose("组合框1", 2);
    // The choice comes first and the log is emptied after it, so the zero below speaks for the
    // refresh alone: filling the boxes must not send their new text back to the game.
    h.fakes.memory->ClearTransfers();
    h.RefreshAttributes();
    QCOMPARE(h.WritesSince(), 0);

    const struct {
      const char* box;
      const char* shown;
    } expected[] = {{"编辑框3", "37"},     {"编辑框4", "71240"},    {"编辑框5", "83000"},
                    {"编辑框6", "880"},    {"编辑框7", "990"},      {"编辑框20", "26"},
                    {"编辑框21", "12850"}, {"五灵轮编辑框10", "7"}, {"编辑框48", "200"},
                    {"编辑框8", "0"}};
    for (const auto& row : expected) {
      QVERIFY2(h.Text(row.box) == QString::fromUtf8(row.shown), row.box);
    }
    QCOMPARE(h.context.session.MemberAddr, m2);
    QCOMPARE(h.context.session.ShownExpAddr, kExpTable + 4 * 37);
    // For leader 3 the offset is 3 * 0x2288 = 0x6798, which gives 0xC178CC for the actor and
    // 0xC17968 for its position.
    QCOMPARE(h.context.session.LeaderActorAddr, kActorTable + 3 * kActorStride);
    QCOMPARE(h.context.session.LeaderPosAddr, kActorTable + 3 * kActorStride + 0x9c);
    QCOMPARE(h.OnSounds(), 1);  // choosing the member
  }

  // The experience-table entry follows the level the game holds, not the player's typing:
  // 150 typed into the level box becomes level 100 in the game, and the entry is 100's.
  void experienceEntryFollowsTheLevelReadFromTheGame() {
    Harness h;
    h.PokeI32(Member(0), 12);
    h.RefreshAttributes();
    h.window.activateWindow();
    // Without an active window the level box might not really have the focus, and the refresh
    // below could then replace the half-typed text.
    QVERIFY(QTest::qWaitForWindowActive(&h.window));
    NumberEdit* level = h.Edit("编辑框3");
    level->setFocus();
    level->selectAll();
    QTest::keyClicks(level, QStringLiteral("150"));  // still typing: the refresh leaves "150"
    // No Return has been pressed, so the keys alone have written the level, limited to 100, while
    // the box still reads 150.
    QCOMPARE(h.PeekI32(Member(0)), 100);
    h.RefreshAttributes();
    QCOMPARE(level->text(), QStringLiteral("150"));
    QCOMPARE(h.context.session.ShownExpAddr, kExpTable + 4 * 100);
    // A marker in the entry the typed 150 would select. It must survive the edit below, which
    // belongs in entry 100.
    h.PokeI32(kExpTable + 4 * 150, 777);
    h.Type("编辑框5", QStringLiteral("4321"));
    QCOMPARE(h.PeekI32(kExpTable + 4 * 100), 4321);
    QCOMPARE(h.PeekI32(kExpTable + 4 * 150), 777);
    // A level outside the table in the game itself still gives an entry inside it.
    h.PokeI32(Member(0), 5000);
    h.RefreshAttributes();
    // 5000 is limited to 100 before it is used as an index; unlimited, it would point 20000 bytes
    // past the start of the table.
    QCOMPARE(h.context.session.ShownExpAddr, kExpTable + 4 * 100);
  }

  void editsWriteTheirFieldOfTheLastTicksMember_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<uint>("address");
    QTest::addColumn<int>("written");
    const uint32_t m1 = Member(1);
    QTest::newRow("level clamped high") << "编辑框3"
                                        << "150" << m1 << 100;
    QTest::newRow("level clamped low") << "编辑框3"
                                       << "-5" << m1 << 0;
    QTest::newRow("level not a number") << "编辑框3"
                                        << "abc" << m1 << 0;
    // The fraction is cut off, not rounded: 99999.9 is stored as 99999 and not as 100000.
    QTest::newRow("experience") << "编辑框4"
                                << "99999.9" << m1 + 0x6c << 99999;
    // Entry 12 is the right one because the test body gives member 1 level 12 before the refresh.
    QTest::newRow("exp table entry") << "编辑框5"
                                     << "4321" << kExpTable + 4 * 12 << 4321;
    QTest::newRow("jing") << "编辑框6"
                          << "500" << m1 + 0x154 << 500;
    QTest::newRow("shen max") << "编辑框11"
                              << "777" << m1 + 0xc << 777;
    // Unlike the level, this field takes a negative number as typed.
    QTest::newRow("luck") << "编辑框15"
                          << "-3" << m1 + 0x1c << -3;
    QTest::newRow("earth") << "编辑框20"
                           << "44" << m1 + 0x30 << 44;
    QTest::newRow("money") << "编辑框21"
                           << "1000000" << kMoney << 1000000;
    QTest::newRow("party wind") << "五灵轮编辑框10"
                                << "8" << kLeaderIndex + 0x20 << 8;
  }
  void editsWriteTheirFieldOfTheLastTicksMember() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(uint, address);
    QFETCH(int, written);
    Harness h;
    h.PokeI32(Member(1), 12);
    // Puts a value at the target that no row expects, so a missing write cannot pass. It comes
    // after the level on purpose: in the level rows it overwrites the 12, while in the table row
    // the level stays 12 and selects that entry.
    h.PokeI32(address, 123456);
    h.Choose("组合框1", 1);
    h.RefreshAttributes();
    h.Choose("组合框1", 4);  // not yet refreshed: edits still go to member 1
    // Choosing a member plays a sound, so the list is emptied here; the check at the end then
    // shows that typing plays none.
    h.fakes.sound->ClearPlays();
    h.Type(box.toUtf8().constData(), typed);
    QCOMPARE(h.PeekI32(address), written);
    QCOMPARE(h.fakes.sound->Plays().size(), size_t{0});
  }

  void vitalLocksTopUpTheirMemberRange_data() {
    QTest::addColumn<bool>("wholeParty");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QList<int>>("membershipBytes");
    QTest::addColumn<QList<int>>("toppedUp");
    QTest::newRow("chosen member only") << false << 3 << QList<int>{1, 1, 1, 1, 0} << QList<int>{3};
    QTest::newRow("whole party, travellers only")
        << true << 3 << QList<int>{1, 1, 0, 1, 0} << QList<int>{0, 1, 3};
    // With member 4 chosen and its membership byte 0, nobody is topped up: the choice does not
    // override membership.
    QTest::newRow("chosen member not travelling")
        << false << 4 << QList<int>{1, 1, 1, 1, 0} << QList<int>{};
    // Only a byte of exactly 1 counts as travelling. Member 0 holds 2 and is left out, so a plain
    // non-zero test would fail this row.
    QTest::newRow("membership byte 2 is not 1")
        << true << 0 << QList<int>{2, 1, 1, 1, 1} << QList<int>{1, 2, 3, 4};
  }
  void vitalLocksTopUpTheirMemberRange() {
    QFETCH(bool, wholeParty);
    QFETCH(int, chosen);
    QFETCH(QList<int>, membershipBytes);
    QFETCH(QList<int>, toppedUp);
    const struct {
      const char* box;
      const char* timer;
      uint32_t maximum;
      // The current value sits 0x150 above its maximum in all three rows, which the seeding loop
      // below uses: 0x4 pairs with 0x154, 0x8 with 0x158 and 0xc with 0x15c.
      uint32_t current;
    } locks[] = {{"选择框98", "时钟20", 0x4, 0x154},
                 {"选择框99", "时钟21", 0x8, 0x158},
                 {"选择框100", "时钟22", 0xc, 0x15c}};
    for (const auto& lock : locks) {
      Harness h;
      for (int m = 0; m < 5; ++m) {
        h.PokeByte(kFlags + m, static_cast<uint8_t>(membershipBytes[m]));
        for (uint32_t offset : {0x4u, 0x8u, 0xcu}) {
          // The maximum differs by member, so a lock that copied another member's maximum would be
          // caught: member 3 must end at 503, not merely at some full value.
          h.PokeI32(Member(m) + offset, 500 + m);
          h.PokeI32(Member(m) + offset + 0x150, 10);
        }
      }
      if (wholeParty) {
        h.Find<QCheckBox>("选择框113")->click();
      }
      h.Choose("组合框1", chosen);
      h.Find<QCheckBox>(lock.box)->click();
      // The period shows that ticking the box has started the timer. The ticks below are sent by
      // hand and would not reveal a timer that never started.
      QCOMPARE(h.Find<FormTimer>(lock.timer)->period(), 500);

      // Mode 5 is tried first, while the values are still 10; after a working tick they would be
      // full and prove nothing about battle.
      h.PokeI32(test::FakeGame::kGameModeAddr, 5);  // in battle the lock rests
      h.Tick(lock.timer);
      for (int m = 0; m < 5; ++m) {
        QCOMPARE(h.PeekI32(Member(m) + lock.current), 10);
      }
      h.PokeI32(test::FakeGame::kGameModeAddr, 1);
      h.Tick(lock.timer);
      for (int m = 0; m < 5; ++m) {
        const int expected = toppedUp.contains(m) ? 500 + m : 10;
        QVERIFY2(h.PeekI32(Member(m) + lock.current) == expected,
                 qPrintable(QStringLiteral("%1 member %2").arg(lock.box).arg(m)));
        // The other two vitals are left alone.
        for (uint32_t other : {0x154u, 0x158u, 0x15cu}) {
          if (other != lock.current) {
            QCOMPARE(h.PeekI32(Member(m) + other), 10);
          }
        }
      }
    }
  }

  void levelLockSetsLevel100BackAndCapsTheTable_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("expFor99");
    QTest::addColumn<int>("levelAfter");
    QTest::addColumn<int>("expFor100After");
    // Table entry 99 is limited to the value of entry 98, here 800000: 900000 comes down to it,
    // while 700000 in the next row is already lower and stays.
    QTest::newRow("level 100, table higher") << 100 << 900000 << 99 << 800000;
    QTest::newRow("level 100, table lower") << 100 << 700000 << 99 << 700000;
    // At level 99 the lock does nothing, so entry 99 keeps 900000 even though it is above entry
    // 98.
    QTest::newRow("level 99 untouched") << 99 << 900000 << 99 << 900000;
  }
  void levelLockSetsLevel100BackAndCapsTheTable() {
    QFETCH(int, level);
    QFETCH(int, expFor99);
    QFETCH(int, levelAfter);
    QFETCH(int, expFor100After);
    Harness h;
    h.PokeI32(Member(0), level);
    h.PokeI32(kExpTable + 4 * 98, 800000);
    h.PokeI32(kExpTable + 4 * 99, expFor99);
    h.Find<QCheckBox>("选择框115")->click();
    // One tick must do both jobs: take the level from 100 to 99 and lower the table entry if
    // needed.
    h.Tick("时钟43");
    QCOMPARE(h.PeekI32(Member(0)), levelAfter);
    QCOMPARE(h.PeekI32(kExpTable + 4 * 99), expFor100After);
  }

  void partyElementLockHoldsNineOutsideBattle() {
    Harness h;
    h.Find<QCheckBox>("五灵轮选择框14")->click();
    h.PokeI32(test::FakeGame::kGameModeAddr, 5);
    h.Tick("时钟59");
    // The values start at zero, so a zero here shows that the tick in mode 5 wrote nothing.
    QCOMPARE(h.PeekI32(kLeaderIndex + 0x18), 0);
    h.PokeI32(test::FakeGame::kGameModeAddr, 1);
    h.Tick("时钟59");
    for (uint32_t k = 0; k < 5; ++k) {
      QCOMPARE(h.PeekI32(kLeaderIndex + 0x18 + 4 * k), 9);
    }
  }

  // --- 人物技能装备修改 ---------------------------------------------------------------

  void blockButtonsLoadTheirBlock_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<uint>("ids");
    QTest::addColumn<uint>("switches");
    QTest::addColumn<int>("useCounts");  // -1: none
    QTest::addColumn<int>("levels");
    QTest::addColumn<QString>("caption3");
    QTest::addColumn<QString>("mark");
    // This block has neither use counts nor levels. Its switches start at 0x24, right after nine
    // 4-byte ids.
    QTest::newRow("绝技") << "超级按钮20" << 0x00u << 0x24u << -1 << -1 << "绝技第3技能"
                          << "绝";
    QTest::newRow("水系") << "超级按钮21" << 0x30u << 0x108u << 0x13e << 0x1aa << "水系第3技能"
                          << "水";
    // Compared with the row above, every offset moves by nine slots of its own width: ids by 0x24
    // (4 bytes each), switches by 9, use counts by 0x12 (2 bytes each) and levels by 9.
    QTest::newRow("火系") << "超级按钮22" << 0x54u << 0x111u << 0x150 << 0x1b3 << "火系第3技能"
                          << "火";
  }
  void blockButtonsLoadTheirBlock() {
    QFETCH(QString, button);
    QFETCH(uint, ids);
    QFETCH(uint, switches);
    QFETCH(int, useCounts);
    QFETCH(int, levels);
    QFETCH(QString, caption3);
    QFETCH(QString, mark);
    Harness h;
    const uint32_t block = kSkillBlock + kStride;  // member 1
    // Slot 4 holds id 0, meaning no skill, and must show as the item whose value is 0. The other
    // ids come from different parts of the catalogue.
    const int skillIds[9] = {1001, 2005, 4004, 9003, 0, 1002, 3015, 6009, 9010};
    for (uint32_t k = 0; k < 9; ++k) {
      h.PokeI32(block + ids + 4 * k, skillIds[k]);
      h.PokeByte(block + switches + k, k % 2);
      if (useCounts >= 0) {
        const int16_t count = static_cast<int16_t>(100 + k);
        h.PokeBytes(block + useCounts + 2 * k, &count, 2);
        // Slot 4 gets level 7, which has no item in the level box; the expected result is a blank
        // box (-1) and not a nearby level.
        h.PokeByte(block + levels + k, k == 4 ? 7 : k % 4);
      }
    }
    // Only presets the member without sending activated, so the button click on the next line has
    // to read the member itself and load the block.
    h.Find<QComboBox>("组合框20")->setCurrentIndex(1);
    h.Find<QPushButton>(button.toUtf8().constData())->click();

    const bool special = useCounts < 0;
    QCOMPARE(h.Find<QLabel>("透明标签29")->text(), mark);
    QCOMPARE(h.Find<QCheckBox>("选择框8")->text(), caption3);
    for (int k = 0; k < 9; ++k) {
      const SkillsEquipmentGroup* s = h.skills();
      // The control tables count from 1 while the memory slots count from 0, hence k + 1.
      auto* combo = h.context.controlTables.Get<QComboBox>(ControlTable::SkillIdCombos, k + 1);
      auto* box = h.context.controlTables.Get<QCheckBox>(ControlTable::SkillEnableBoxes, k + 1);
      auto* level = h.context.controlTables.Get<QComboBox>(ControlTable::SkillLevelCombos, k + 1);
      auto* count =
          h.context.controlTables.Get<NumberEdit>(ControlTable::SkillUseCountEdits, k + 1);
      QCOMPARE(ComboItemValue(*combo, combo->currentIndex()), skillIds[k]);
      QCOMPARE(box->isChecked(), k % 2 == 1);
      // In the block without use counts the ninth id box is disabled, yet the check above still
      // expects it to show the id from memory.
      QCOMPARE(combo->isEnabled(), !special || k < 8);
      QCOMPARE(level->isEnabled(), !special);
      QCOMPARE(count->isEnabled(), !special);
      if (!special) {
        QCOMPARE(count->text(), QString::number(100 + k));
        QCOMPARE(level->currentIndex(), k == 4 ? -1 : k % 4);
      }
      QCOMPARE(s->SkillIdBase(), block + ids);
    }
  }

  void skillSlotsWriteTheirBlock() {
    Harness h;
    // Slot 3 is index 2, so the checks below add 8 for the id, 2 for the switch and level bytes,
    // and 4 for the 2-byte use count.
    const uint32_t fire = kSkillBlock + 0x54;  // member 0, fire block
    h.PokeByte(kSkillBlock + 0x111 + 2, 1);
    h.Find<QPushButton>("超级按钮22")->click();
    auto* combo = h.Find<QComboBox>("组合框23");  // slot 3
    auto* box = h.Find<QCheckBox>("选择框8");

    // A skill chosen from the catalogue writes its id.
    const int row = h.context.catalogues.RowOfId(Catalogue::Skills, 2008);
    h.Choose("组合框23", row);
    QCOMPARE(h.PeekI32(fire + 8), 2008);
    // The switch follows the game's byte: shown on, and on in the game -> off.
    h.PokeByte(kSkillBlock + 0x111 + 2, 1);
    // The box is made to disagree with the game: it shows off while the byte is 1. The click would
    // tick the box, but the result must be 0, because the new state is the opposite of the game's
    // byte and the box is then set to match.
    box->setChecked(false);
    box->click();
    QCOMPARE(h.Peek<uint8_t>(kSkillBlock + 0x111 + 2), uint8_t{0});
    QVERIFY(!box->isChecked());
    box->click();
    QCOMPARE(h.Peek<uint8_t>(kSkillBlock + 0x111 + 2), uint8_t{1});
    QVERIFY(box->isChecked());
    // "无" clears the id and the switch; the switch then cannot be turned on.
    h.Choose("组合框23", combo->count() - 1);
    QCOMPARE(h.PeekI32(fire + 8), 0);
    QCOMPARE(h.Peek<uint8_t>(kSkillBlock + 0x111 + 2), uint8_t{0});
    QVERIFY(!box->isChecked());
    box->click();
    QCOMPARE(h.Peek<uint8_t>(kSkillBlock + 0x111 + 2), uint8_t{0});
    QVERIFY(!box->isChecked());
    // A blank box (the game holds an id of no catalogue row) is a skill: it can be switched on.
    combo->setCurrentIndex(-1);
    box->click();
    QCOMPARE(h.Peek<uint8_t>(kSkillBlock + 0x111 + 2), uint8_t{1});
    QVERIFY(box->isChecked());
    // Level and use count.
    h.Choose("组合框14", 3);
    QCOMPARE(h.Peek<uint8_t>(kSkillBlock + 0x1b3 + 2), uint8_t{3});
    h.Type("编辑框33", QStringLiteral("70000"));
    // The use count is a 16-bit field that keeps the low half of the number: 70000 - 65536 = 4464.
    QCOMPARE(h.Peek<int16_t>(kSkillBlock + 0x150 + 4), int16_t{4464});

    // Another member reloads the fire block for that member.
    h.PokeI32(kSkillBlock + kStride + 0x54, 2001);
    // The block loaded last stays selected when the member changes, so no button is pressed again:
    // the base moves by one stride and keeps the 0x54 of the fire block.
    h.Choose("组合框20", 1);
    QCOMPARE(h.skills()->SkillIdBase(), kSkillBlock + kStride + 0x54);
    auto* first = h.Find<QComboBox>("组合框21");
    QCOMPARE(ComboItemValue(*first, first->currentIndex()), 2001);
  }

  void equipmentIsReadAndChosen() {
    Harness h;
    const uint32_t worn = kEquip + 2 * kStride;  // member 2
    h.PokeI32(worn + 0, 7003);
    h.PokeI32(worn + 12, 8001);
    h.PokeI32(worn + 24, 424242);  // no such item
    auto* third = h.Find<QComboBox>("组合框192");
    // Gives the third box a known item beforehand. An item id that is not in the catalogue must
    // leave this choice alone, unlike an unknown skill level, which blanks its box.
    third->setCurrentIndex(5);
    h.Find<QComboBox>("组合框20")->setCurrentIndex(2);
    h.Find<QPushButton>("超级按钮68")->click();
    auto* body = h.Find<QComboBox>("组合框190");
    QCOMPARE(ComboItemValue(*body, body->currentIndex()), 7003);
    QCOMPARE(third->currentIndex(), 5);

    const int row = h.context.catalogues.RowOfId(Catalogue::Items, 11212);
    h.Choose("组合框195", row);
    // A worn item takes three words: the id, a 1, and the address of the item's record. The sixth
    // slot therefore starts at 5 * 12 = 60.
    QCOMPARE(h.PeekI32(worn + 60), 11212);
    QCOMPARE(h.PeekI32(worn + 64), 1);
    // The record address is computed from the catalogue row, not the id: 0x9D8ED0 plus 0x320 per
    // row. Row 0, chosen next, gives the base address itself.
    QCOMPARE(h.game.PeekU32(worn + 68), 0x9D8ED0u + static_cast<uint32_t>(row) * 0x320);
    h.Choose("组合框190", 0);
    QCOMPARE(h.game.PeekU32(worn + 8), 0x9D8ED0u);
    h.Choose("组合框195", h.Find<QComboBox>("组合框195")->count() - 1);  // "无"
    for (uint32_t word = 0; word < 3; ++word) {
      // Taking an item off clears all three words, so no address of the former item stays behind.
      QCOMPARE(h.PeekI32(worn + 60 + 4 * word), 0);
    }
  }

  void skillsPageLoadsOnItsFirstVisit() {
    Harness h;
    h.PokeI32(kSkillBlock, 8001);
    // The skill boxes are disabled until a block is loaded, so this check must come before the
    // page is opened.
    QVERIFY(!h.Find<QComboBox>("组合框21")->isEnabled());
    h.window.pages().setCurrentIndex(2);
    QVERIFY(h.Find<QComboBox>("组合框21")->isEnabled());
    QVERIFY(!h.Find<QComboBox>("组合框199")->isEnabled());
    auto* first = h.Find<QComboBox>("组合框21");
    // The first visit loads the block at offset 0 for member 0, since 8001 was put at kSkillBlock
    // itself.
    QCOMPARE(ComboItemValue(*first, first->currentIndex()), 8001);
  }

  // --- 称号修改 ---------------------------------------------------------------------

  void titlesRefreshStartsStopsAndWrites() {
    Harness h;
    h.PokeI32(kTitles + 4 * 65, 31);
    h.PokeI32(kLeaderIndex + 0x14, 4);
    auto* button = h.Find<QPushButton>("超级按钮15");
    QCOMPARE(button->text(), QStringLiteral("读取称号数值"));
    h.window.pages().setCurrentIndex(6);  // the first visit starts the refresh
    QCOMPARE(h.context.refreshTimers.titles().period(), 1000);
    QCOMPARE(button->text(), QStringLiteral("停止刷新数值"));
    emit h.context.refreshTimers.titles().ticked();
    // Box n shows counter n - 1, so box 66 reads kTitles + 4 * 65. Box 67 is the exception: its
    // number lies at kLeaderIndex + 0x14.
    QCOMPARE(h.Text("称号编辑框66"), QStringLiteral("31"));
    QCOMPARE(h.Text("称号编辑框67"), QStringLiteral("4"));
    button->click();
    // A period of 0 means the timer is stopped; the button's caption has to change with it.
    QCOMPARE(h.context.refreshTimers.titles().period(), 0);
    QCOMPARE(button->text(), QStringLiteral("刷新称号数值"));
    QCOMPARE(h.fakes.sound->PlayCount(OffSoundClip()), 1);
    h.window.pages().setCurrentIndex(0);
    h.window.pages().setCurrentIndex(6);  // the boxes hold numbers: no restart
    // The page starts its refresh only while the boxes are still empty, so coming back does not
    // undo the player's stop.
    QCOMPARE(h.context.refreshTimers.titles().period(), 0);

    h.Type("称号编辑框29", QStringLiteral("100"));
    // Box 29 is counter 28, and 4 * 28 = 0x70.
    QCOMPARE(h.PeekI32(kTitles + 0x70), 100);
    h.Type("称号编辑框67", QStringLiteral("9"));
    QCOMPARE(h.PeekI32(0xC1C310), 9);
    QVERIFY(h.window.findChild<QPushButton*>(QStringLiteral("超级按钮74")));
  }

  void titlesRowsCarryOneTitleLabelAndTheirCounters() {
    Harness h;
    auto* group = h.Find<QGroupBox>("分组框12");
    auto* grid = qobject_cast<QGridLayout*>(group->layout());
    QVERIFY(grid);
    // Where a box stands, and what stands just left of it.
    const auto cell = [&](const char* name) {
      int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
      grid->getItemPosition(grid->indexOf(h.Find<QWidget>(name)), &row, &column, &rowSpan,
                            &columnSpan);
      return std::pair{row, column};
    };
    const auto leftOf = [&](const char* name) {
      const auto [row, column] = cell(name);
      // A grid cell can be empty, in which case itemAtPosition gives null; the helper passes that
      // on as a null widget and the caller's check fails cleanly.
      QLayoutItem* item = grid->itemAtPosition(row, column - 1);
      return item ? item->widget() : nullptr;
    };
    // A title with two counters: one label, then both boxes on its row.
    QCOMPARE(cell("称号编辑框29"),
             std::pair(cell("称号编辑框1").first, cell("称号编辑框1").second + 1));
    QVERIFY(qobject_cast<QLabel*>(leftOf("称号编辑框1")));
    QCOMPARE(leftOf("称号编辑框29"), h.Find<QWidget>("称号编辑框1"));
    // Grid rows count from 0, so 5 is the sixth row.
    QCOMPARE(cell("称号编辑框36"), std::pair(5, cell("称号编辑框8").second + 1));  // row 6
    QCOMPARE(cell("称号编辑框28").first, 13);
    auto* master = qobject_cast<QLabel*>(leftOf("称号编辑框67"));
    QVERIFY(master);
    QCOMPARE(master->text(), QStringLiteral("五灵宗师次数"));
    QCOMPARE(cell("称号编辑框67").first, 11);
    // 28 titles of two counters, 11 of one, and the grand-master count.
    QCOMPARE(group->findChildren<QLabel*>(Qt::FindDirectChildrenOnly).size(), 40);
  }

  // --- 队伍●时间 ---------------------------------------------------------------------

  void memberTogglesKeepOneToFour_data() {
    QTest::addColumn<QList<int>>("bytes");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("byteAfter");
    QTest::addColumn<QString>("caption");
    // A refused click leaves the byte as it was, and the caption then carries neither the ☆ of a
    // member who left nor the ★ of one who joined.
    QTest::newRow("last one stays")
        << QList<int>{0, 0, 1, 0, 0} << 2 << "注意:最少1人" << 1 << "芷萝";
    QTest::newRow("fifth cannot join")
        << QList<int>{1, 1, 1, 1, 0} << 4 << "注意:最多4人" << 0 << "墨崖";
    QTest::newRow("leaves") << QList<int>{1, 1, 0, 0, 0} << 0 << "" << 0 << "沐川☆";
    QTest::newRow("joins") << QList<int>{1, 1, 0, 0, 0} << 3 << "" << 1 << "岚汐★";
  }
  void memberTogglesKeepOneToFour() {
    QFETCH(QList<int>, bytes);
    QFETCH(int, clicked);
    QFETCH(QString, message);
    QFETCH(int, byteAfter);
    QFETCH(QString, caption);
    Harness h;
    for (int m = 0; m < 5; ++m) {
      h.PokeByte(kFlags + m, static_cast<uint8_t>(bytes[m]));
    }
    const char* names[] = {"超级按钮17", "超级按钮18", "超级按钮19", "超级按钮28", "超级按钮29"};
    auto* button = h.Find<QPushButton>(names[clicked]);
    h.fakes.sound->ClearPlays();
    button->click();
    // Joining an empty list gives an empty string, which is what the two rows without a message
    // expect.
    QCOMPARE(h.messages.join(QString()), message);
    QCOMPARE(int{h.Peek<uint8_t>(kFlags + clicked)}, byteAfter);
    QCOMPARE(button->text(), caption);
    // The sound plays once whether the change was made or refused.
    QCOMPARE(h.OnSounds(), 1);
  }

  void nextLeaderWalksTheParty_data() {
    QTest::addColumn<bool>("inPartyOnly");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    // Members 0, 1 and 3 travel.
    QTest::newRow("all: 0 to 1") << false << 0 << 1;
    // Member 2 does not travel and still hands over to 3: without the party-only switch the walk
    // is simply (from + 1) modulo 5.
    QTest::newRow("all: 2 to 3 regardless of flags") << false << 2 << 3;
    QTest::newRow("all: 4 wraps to 0") << false << 4 << 0;
    // Member 2 is skipped because its membership byte is 0; in the next row, member 4 is skipped
    // the same way and the walk wraps to 0.
    QTest::newRow("in party: 1 to 3") << true << 1 << 3;
    QTest::newRow("in party: 3 wraps to 0") << true << 3 << 0;
  }
  void nextLeaderWalksTheParty() {
    QFETCH(bool, inPartyOnly);
    QFETCH(int, from);
    QFETCH(int, to);
    Harness h;
    const int travelling[] = {1, 1, 0, 1, 0};
    for (int m = 0; m < 5; ++m) {
      h.PokeByte(kFlags + m, static_cast<uint8_t>(travelling[m]));
    }
    h.PokeI32(kLeaderIndex, from);
    // The old leader's flag is set by hand so that its clearing can be seen. Otherwise the later
    // check for 0 would pass even if nothing had been written.
    h.PokeI32(kLeaderFlag + from * kActorStride, 1);
    // A recognisable position for the new leader. It must still be 5.0 afterwards, as the jump
    // switch is off.
    h.PokeFloat(kActorTable + to * kActorStride + 0x9c, 5.0f);
    if (inPartyOnly) {
      h.Find<QCheckBox>("选择框127")->click();
    }
    h.Find<QPushButton>("超级按钮69")->click();
    // A change of leader has to keep five places in step: the index, the two pointers to this
    // object, the old flag and the new flag. For member 3 the object is at 0xC11130 + 0x6798 =
    // 0xC178C8.
    const uint32_t actorObject = 0xC11130 + static_cast<uint32_t>(to) * kActorStride;
    QCOMPARE(h.PeekI32(kLeaderIndex), to);
    QCOMPARE(h.game.PeekU32(kLeaderObject), actorObject);
    QCOMPARE(h.game.PeekU32(kLeaderSlot), actorObject);
    QCOMPARE(h.PeekI32(kLeaderFlag + from * kActorStride), 0);
    QCOMPARE(h.PeekI32(kLeaderFlag + to * kActorStride), 1);
    QCOMPARE(h.Peek<float>(kActorTable + to * kActorStride + 0x9c), 5.0f);  // no jump
    QCOMPARE(h.OnSounds(), 1);
  }

  void leaderChoiceRespectsInPartyAndJumps() {
    Harness h;
    h.PokeByte(kFlags + 4, 0);
    h.Find<QCheckBox>("选择框127")->click();
    h.fakes.sound->ClearPlays();
    h.Choose("组合框31", 4);  // not travelling: nothing changes
    // The refusal leaves the game's index at 0 while the combo box still stands on item 4; the
    // roster refresh below brings the box back to the real leader.
    QCOMPARE(h.PeekI32(kLeaderIndex), 0);
    QCOMPARE(h.OnSounds(), 1);
    h.RefreshRoster();
    QCOMPARE(h.Find<QComboBox>("组合框31")->currentIndex(), 0);

    // Three different numbers, one of them negative, so that swapped coordinates would be noticed.
    h.PokeFloat(kLeaderSlot + 0x08, 11.5f);
    h.PokeFloat(kLeaderSlot + 0x0c, 2.0f);
    h.PokeFloat(kLeaderSlot + 0x10, -7.25f);
    h.Find<QCheckBox>("选择框138")->click();
    h.Choose("组合框31", 2);
    const uint32_t actor = kActorTable + 2 * kActorStride;
    QCOMPARE(h.PeekI32(kLeaderIndex), 2);
    const struct {
      uint32_t offset;
      float value;
    } moved[] = {{0x00, 11.5f}, {0x08, -7.25f}, {0x9c, 11.5f}, {0xa0, 2.0f}, {0xa4, -7.25f}};
    for (const auto& field : moved) {
      QCOMPARE(h.Peek<float>(actor + field.offset), field.value);
    }
  }

  void playTimeShowsWithoutWritingAndEditsKeepTheirLimits_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shownAfter");
    QTest::addColumn<double>("stored");
    // 4 h 23 min 7 s is 15787 seconds. The rows take one part out and put the new one in: 10 hours
    // gives 37387.
    const double base = 4 * 3600 + 23 * 60 + 7;
    QTest::newRow("hours") << "编辑框50"
                           << "10"
                           << "10" << 10 * 3600 + 23 * 60 + 7.0;
    // 75 is limited to 60 and not 59, so the stored time grows by a whole hour: 15787 - 1380 +
    // 3600 = 18007.
    QTest::newRow("minutes over 60") << "编辑框51"
                                     << "75"
                                     << "60" << base - 23 * 60 + 3600;
    QTest::newRow("minutes below 0") << "编辑框51"
                                     << "-5"
                                     << "0" << base - 23 * 60;
    QTest::newRow("seconds") << "编辑框52"
                             << "59"
                             << "59" << base - 7 + 59;
    QTest::newRow("seconds over 60") << "编辑框52"
                                     << "99"
                                     << "60" << base - 7 + 60;
  }
  void playTimeShowsWithoutWritingAndEditsKeepTheirLimits() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, shownAfter);
    QFETCH(double, stored);
    Harness h;
    // The extra 0.75 matters twice: the refresh must leave it in place while showing 7, and an
    // edit drops it, since the expected results are whole seconds.
    h.PokeDouble(kPlayTime, 4 * 3600 + 23 * 60 + 7.75);
    h.fakes.memory->ClearTransfers();
    h.RefreshRoster();
    // The clock keeps running in the game, so writing the displayed whole seconds back during a
    // refresh would take away its fraction.
    QCOMPARE(h.WritesSince(), 0);
    QCOMPARE(h.Text("编辑框50"), QStringLiteral("4"));
    QCOMPARE(h.Text("编辑框51"), QStringLiteral("23"));
    QCOMPARE(h.Text("编辑框52"), QStringLiteral("7"));
    QCOMPARE(h.Peek<double>(kPlayTime), 4 * 3600 + 23 * 60 + 7.75);

    h.Type(box.toUtf8().constData(), typed);
    QCOMPARE(h.Text(box.toUtf8().constData()), shownAfter);
    QCOMPARE(h.Peek<double>(kPlayTime), stored);
  }

  // --- 好感度 and 灵珠使用次数 --------------------------------------------------------

  void affinityRefreshAndFavourites() {
    Harness h;
    // The boxes follow memory in steps of 4 bytes, box 58 at +0 up to box 62 at +16.
    h.PokeI32(kAffinity + 16, 40);
    h.RefreshRoster();
    QCOMPARE(h.Text("编辑框62"), QStringLiteral("40"));
    h.Find<QPushButton>("超级按钮46")->click();
    // One click sets the three middle values, and not all to the same number: the one at +8
    // becomes 255, the other two 100.
    QCOMPARE(h.PeekI32(kAffinity + 4), 100);
    QCOMPARE(h.PeekI32(kAffinity + 8), 255);
    QCOMPARE(h.PeekI32(kAffinity + 12), 100);
    h.Type("编辑框58", QStringLiteral("77"));
    QCOMPARE(h.PeekI32(kAffinity), 77);
    h.Find<QPushButton>("超级按钮36")->click();
    h.Find<QPushButton>("超级按钮48")->click();
    QCOMPARE(h.messages, (QStringList{QStringLiteral("？？？？:所有结局都有他还不满足？"),
                                      QStringLiteral("？？？？:????????")}));
    // The last two buttons only show their messages; the typed 77 and the seeded 40 must both be
    // unchanged.
    QCOMPARE(h.PeekI32(kAffinity), 77);
    QCOMPARE(h.PeekI32(kAffinity + 16), 40);
  }

  void beadCountersSetAllWritesTheLowByte() {
    Harness h;
    h.Type("编辑框49", QStringLiteral("300"));
    // Typing the number only prepares it; clearing here leaves the button click as the one source
    // of the sound counted below.
    h.fakes.sound->ClearPlays();
    h.Find<QPushButton>("超级按钮16")->click();
    for (uint32_t k = 0; k < 7; ++k) {
      // Each counter is a single byte, so 300 is stored as 300 - 256 = 44 in all seven.
      QCOMPARE(int{h.Peek<uint8_t>(kBeads + k)}, 44);
    }
    QCOMPARE(h.OnSounds(), 1);
    h.Type("编辑框44", QStringLiteral("9"));
    // Single counters run from box 42 for the first byte, so box 44 is kBeads + 2 and box 48, used
    // in the refresh test, is kBeads + 6.
    QCOMPARE(int{h.Peek<uint8_t>(kBeads + 2)}, 9);
  }
};

}  // namespace vellmora

// Supplies a main function that creates the application object and runs the private slots, pairing
// a slot with its _data function by name. The class is declared in a .cpp file, so its generated
// moc code has to be included after it.
QTEST_MAIN(vellmora::PartyPagesTest)
#include "PartyPagesTest.moc"
