// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>
#include <vector>

#include "app/NumberEdit.h"
#include "core/FormTimer.h"
#include "core/TimerBeats.h"
#include "data/sounds/SoundClips.h"
#include "program/MainWindow.h"
#include "tests/fixtures/FakeGame.h"
#include "tests/fixtures/FakePlatform.h"
#include "tests/fixtures/WholeWindow.h"

namespace vellmora {

namespace {

// Where the seeded game keeps its battle: the battle object, and the blocks its pointers at
// +0x10 and +0xc lead to.
constexpr uint32_t kBattleObject = 0x3000000;
constexpr uint32_t kUnitBlock = 0x3100000;
constexpr uint32_t kActionBlock = 0x3200000;
constexpr uint32_t kUnitArray = kUnitBlock + 0x24c;
constexpr uint32_t kActionArray = kActionBlock + 0x20;
constexpr uint32_t kMembershipAddr = 0xC11124;

constexpr uint32_t Unit(int slot) {
  return kUnitArray + static_cast<uint32_t>(slot) * 0x410;
}
constexpr uint32_t Action(int slot) {
  return kActionArray + static_cast<uint32_t>(slot) * 0x28;
}
constexpr uint32_t Flag(int slot, int status) {
  return Unit(slot) + 0x29e + static_cast<uint32_t>(status);
}
constexpr uint32_t Counter(int slot, int status) {
  return Unit(slot) + 0x2f0 + 2 * static_cast<uint32_t>(status);
}

constexpr std::array<int, 9> kFavourable{5, 7, 9, 11, 19, 20, 21, 22, 25};
constexpr std::array<int, 17> kHarmful{0, 1, 2, 3, 4, 6, 8, 10, 12, 13, 14, 15, 16, 17, 18, 23, 24};
constexpr std::array<int, 15> kCurable{0, 1, 2, 3, 4, 6, 8, 10, 12, 13, 14, 15, 16, 23, 24};

QString Name(const char* prefix, int number) {
  return QString::fromUtf8(prefix) + QString::number(number);
}

}  // namespace

// The battle page against a seeded game on the fake platform: what it shows, what the
// player's edits and clicks write, and what every lock and quick operation does per tick.
class BattleWidgetTest : public QObject {
  Q_OBJECT

 private:
  struct Harness {
    test::FakePlatform fakes;
    AppContext context{fakes.Create()};
    test::FakeGame game{*fakes.memory, *fakes.desktop};
    test::WholeWindow window{context};

    Harness() {
      game.Start();
      const int32_t pid = game.pid();
      fakes.memory->MapRegion(pid, kBattleObject, 0x4000);
      fakes.memory->MapRegion(pid, kUnitBlock, 0x4000);
      fakes.memory->MapRegion(pid, kActionBlock, 0x1000);
      fakes.memory->MapRegion(pid, 0xC11000, 0x1000);
      game.PokeU32(test::FakeGame::kBattleAddr, kBattleObject);
      game.PokeU32(kBattleObject + 0x10, kUnitBlock);
      game.PokeU32(kBattleObject + 0xc, kActionBlock);
      SetMembership({1, 1, 1, 1, 1});
      emit window.attachTimer().ticked();
      SetInBattle(true);
      fakes.sound->ClearPlays();
    }

    void SetInBattle(bool inBattle) {
      game.PokeU32(test::FakeGame::kGameModeAddr, inBattle ? 5 : 1);
    }
    void SetMembership(std::array<uint8_t, 5> bytes) {
      fakes.memory->Poke(game.pid(), kMembershipAddr, std::as_bytes(std::span(bytes)));
    }

    template <typename T>
    void Poke(uint32_t address, T value) {
      fakes.memory->Poke(game.pid(), address,
                         std::bit_cast<std::array<std::byte, sizeof(T)>>(value));
    }
    template <typename T>
    T Peek(uint32_t address) const {
      std::array<std::byte, sizeof(T)> bytes{};
      fakes.memory->Peek(game.pid(), address, bytes);
      return std::bit_cast<T>(bytes);
    }
    int32_t I32(uint32_t address) const { return Peek<int32_t>(address); }
    int16_t I16(uint32_t address) const { return Peek<int16_t>(address); }
    uint8_t U8(uint32_t address) const { return Peek<uint8_t>(address); }
    float F32(uint32_t address) const { return Peek<float>(address); }

    template <typename T = QWidget>
    T* Control(const QString& name) {
      T* control = window.findChild<T*>(name);
      if (!control) {
        qFatal("no control %s", qPrintable(name));
      }
      return control;
    }
    NumberEdit* Edit(int number) { return Control<NumberEdit>(Name("编辑框", number)); }
    QCheckBox* Box(int number) { return Control<QCheckBox>(Name("选择框", number)); }
    void Tick(int timer) { emit Control<FormTimer>(Name("时钟", timer))->ticked(); }
    void Refresh() { emit context.refreshTimers.battle().ticked(); }
    void ChooseUnit(int index) {
      auto* chooser = Control<QComboBox>(QStringLiteral("组合框188"));
      chooser->setCurrentIndex(index);
      emit chooser->activated(index);
    }
    void Type(NumberEdit* edit, const QString& text) {
      edit->setFocus();
      edit->selectAll();
      QTest::keyClicks(edit, text);
      QTest::keyClick(edit, Qt::Key_Return);
    }
    int writes() const {
      int count = 0;
      for (const auto& transfer : fakes.memory->transfers()) {
        count += transfer.write ? 1 : 0;
      }
      return count;
    }
    int onSounds() const { return fakes.sound->PlayCount(OnSoundClip()); }
    int offSounds() const { return fakes.sound->PlayCount(OffSoundClip()); }
  };

 private slots:
  void groupsControlsAndTablesAreInPlace() {
    Harness h;
    auto* battle = h.Control<QGroupBox>(QStringLiteral("分组框7"));
    QCOMPARE(battle->title(), QStringLiteral("战斗数据＝敌我共有"));
    auto* quick = battle->findChild<QGroupBox*>(QStringLiteral("分组框8"));
    auto* partyOnly = battle->findChild<QGroupBox*>(QStringLiteral("分组框33"));
    QVERIFY(quick && partyOnly);
    QCOMPARE(quick->title(), QStringLiteral("战斗数据＝快捷操作我方敌方"));
    QCOMPARE(partyOnly->title(), QStringLiteral("战斗数据＝我方专有"));
    QVERIFY(quick->findChild<QLabel*>(QStringLiteral("透明标签13")));
    QVERIFY(quick->findChild<QFrame*>(QStringLiteral("分隔条1")));

    auto* chooser = h.Control<QComboBox>(QStringLiteral("组合框188"));
    QCOMPARE(chooser->count(), 11);
    QCOMPARE(chooser->currentText(), QStringLiteral("沐川"));
    QCOMPARE(chooser->itemText(7), QStringLiteral("敌人3"));
    const QList<std::pair<QString, QString>> initialTexts{
        {"编辑框201", "5"}, {"编辑框202", "0"}, {"编辑框200", "10"}, {"编辑框199", "100"}};
    for (const auto& [name, text] : initialTexts) {
      QCOMPARE(h.Control<QLineEdit>(name)->text(), text);
    }
    const QList<std::pair<int, QString>> captions{{114, "是否全员锁定"},
                                                  {97, "是否全员锁定"},
                                                  {92, "是否全员锁定"},
                                                  {101, "精"},
                                                  {104, ""},
                                                  {52, "水毒"},
                                                  {55, "毒雷"},
                                                  {77, "避毒"},
                                                  {93, "所有有利状态"},
                                                  {111, "自动死亡"},
                                                  {110, "显示BOSS精"},
                                                  {91, "经验升"}};
    for (const auto& [number, caption] : captions) {
      QCOMPARE(h.Box(number)->text(), caption);
      QVERIFY(!h.Box(number)->isChecked());
    }

    const ControlTables& tables = h.context.controlTables;
    for (int entry = 1; entry <= 40; ++entry) {
      auto* edit = tables.Get<NumberEdit>(ControlTable::BattleValueBoxes, entry);
      QVERIFY2(edit, qPrintable(QString::number(entry)));
      QCOMPARE(edit->objectName(), Name("编辑框", 158 + entry));
    }
    for (int entry = 1; entry <= 26; ++entry) {
      QCOMPARE(tables.At(ControlTable::BattleStatusBoxes, entry), h.Box(51 + entry));
    }
  }

  // Every switch of the page is a lock on its own timer; a click is what a hotkey does.
  void everySwitchTogglesItsOwnTimer() {
    Harness h;
    const QList<std::pair<int, int>> switches{
        {101, 23}, {102, 24}, {103, 25}, {104, 34}, {105, 35}, {112, 36}, {1, 3},
        {2, 4},    {3, 5},    {78, 10},  {79, 11},  {80, 12},  {81, 13},  {82, 14},
        {83, 15},  {93, 16},  {94, 17},  {106, 37}, {107, 38}, {95, 18},  {96, 19},
        {108, 41}, {109, 42}, {110, 40}, {111, 39}, {84, 26},  {85, 27},  {86, 28},
        {87, 29},  {88, 30},  {89, 31},  {90, 32},  {91, 33}};
    for (const auto& [box, timer] : switches) {
      auto* formTimer = h.Control<FormTimer>(Name("时钟", timer));
      QCOMPARE(formTimer->period(), 0);
      h.Box(box)->click();
      QCOMPARE(formTimer->period(), 500);
      QVERIFY(h.Box(box)->isChecked());
      h.Box(box)->click();
      QCOMPARE(formTimer->period(), 0);
      QVERIFY(!h.Box(box)->isChecked());
    }
    QCOMPARE(h.onSounds(), switches.size());
    QCOMPARE(h.offSounds(), switches.size());
  }

  void nothingHappensOutsideBattle() {
    Harness h;
    h.Poke<int32_t>(Unit(0), 50);
    h.Poke<int32_t>(Unit(0) + 4, 900);
    h.Poke<int32_t>(Action(5), 9000);
    h.Refresh();
    h.SetInBattle(false);
    h.fakes.memory->ClearTransfers();
    h.fakes.sound->ClearPlays();
    h.window.show();

    h.Poke<int32_t>(Unit(0), 60);
    h.Refresh();
    QCOMPARE(h.Edit(159)->text(), QStringLiteral("50"));  // keeps what it showed
    h.Type(h.Edit(159), QStringLiteral("77"));
    h.Type(h.Edit(191), QStringLiteral("77"));
    // The click's own change of the mark stays; the game is not touched.
    const bool wasChecked = h.Box(65)->isChecked();
    h.Box(65)->click();
    QCOMPARE(h.Box(65)->isChecked(), !wasChecked);
    QCOMPARE(h.fakes.sound->Plays().size(), size_t{0});
    for (int lockBox : {101, 104, 93, 96, 108, 84}) {
      h.Box(lockBox)->click();
    }
    h.fakes.sound->ClearPlays();
    for (int timer : {23, 24, 25, 34, 35, 36, 3, 16, 17, 37, 38, 18, 19, 41, 42, 40, 39, 26}) {
      h.Tick(timer);
    }
    QCOMPARE(h.writes(), 0);
    QCOMPARE(h.fakes.sound->Plays().size(), size_t{0});
    QCOMPARE(h.I32(Unit(0)), 60);
    QCOMPARE(h.I32(Action(5)), 9000);
  }

  void theRefreshShowsTheChosenUnitAndWritesNothing() {
    Harness h;
    h.Poke<int32_t>(Unit(7), 640);
    h.Poke<int32_t>(Unit(7) + 0x14, -2);
    h.Poke<float>(Unit(7) + 0x44, 12.75f);
    h.Poke<float>(Unit(7) + 0x60, -3.0f);
    h.Poke<uint8_t>(Flag(7, 13), 1);
    h.Poke<uint8_t>(Flag(7, 25), 2);
    h.Poke<int16_t>(Counter(7, 13), -3);
    h.Poke<int16_t>(Counter(7, 25), 4464);
    h.Poke<int32_t>(Unit(0), 1111);  // the unit shown before the choice

    h.Refresh();
    QCOMPARE(h.Edit(159)->text(), QStringLiteral("1111"));
    h.ChooseUnit(7);  // "敌人3"
    QCOMPARE(h.onSounds(), 1);
    QCOMPARE(h.Edit(159)->text(), QStringLiteral("1111"));  // shown from the next tick on
    h.fakes.memory->ClearTransfers();
    h.Refresh();
    QCOMPARE(h.writes(), 0);
    // The game mode with the battle pointer, the array pointers behind it, then the unit's four
    // runs of fields (66 fields): three gathered reads.
    QCOMPARE(h.fakes.memory->transfers().size(), size_t{3});
    QCOMPARE(h.fakes.memory->transfers().back().ranges, size_t{4});
    QCOMPARE(h.fakes.memory->transfers().back().size, size_t{6 * 4 + 8 * 4 + 26 + 26 * 2});
    QCOMPARE(h.Edit(159)->text(), QStringLiteral("640"));
    QCOMPARE(h.Edit(164)->text(), QStringLiteral("-2"));
    QCOMPARE(h.Edit(191)->text(), QStringLiteral("12.75"));
    QCOMPARE(h.Edit(198)->text(), QStringLiteral("-3"));
    QCOMPARE(h.Edit(178)->text(), QStringLiteral("-3"));
    QCOMPARE(h.Edit(190)->text(), QStringLiteral("4464"));
    QCOMPARE(h.Edit(165)->text(), QStringLiteral("0"));
    QVERIFY(h.Box(65)->isChecked());
    QVERIFY(h.Box(77)->isChecked());
    QVERIFY(!h.Box(52)->isChecked());
    QCOMPARE(h.F32(Unit(7) + 0x44), 12.75f);  // a fraction the game holds stays
  }

  void theUnitsMoveWithTheBattleObject() {
    Harness h;
    h.Poke<int32_t>(Unit(0), 1);
    h.Refresh();
    QCOMPARE(h.Edit(159)->text(), QStringLiteral("1"));
    h.Poke<uint32_t>(kBattleObject + 0x10, kUnitBlock + 0x410);  // a new battle
    h.Refresh();
    QCOMPARE(h.Edit(159)->text(), QString::number(h.I32(Unit(1))));
  }

  void valueEdits_data() {
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<uint32_t>("offset");
    QTest::addColumn<int>("width");  // 4 = 32-bit, 2 = 16-bit, 0 = float
    QTest::addColumn<double>("expected");
    QTest::newRow("精 truncates") << 159 << "12.9" << 0x0u << 4 << 12.0;
    QTest::newRow("神 maximum towards zero") << 164 << "-3.7" << 0x14u << 4 << -3.0;
    QTest::newRow("not a number") << 161 << "abc" << 0x8u << 4 << 0.0;
    QTest::newRow("定 counter keeps low 16 bits") << 178 << "70000" << 0x30au << 2 << 4464.0;
    QTest::newRow("水毒 counter negative") << 165 << "-2" << 0x2f0u << 2 << -2.0;
    QTest::newRow("避毒 counter") << 190 << "7" << 0x322u << 2 << 7.0;
    QTest::newRow("降气耗 whole part") << 191 << "-5.7" << 0x44u << 0 << -5.0;
    QTest::newRow("经验升 whole part") << 198 << "12.9" << 0x60u << 0 << 12.0;
  }
  void valueEdits() {
    QFETCH(int, box);
    QFETCH(QString, typed);
    QFETCH(uint32_t, offset);
    QFETCH(int, width);
    QFETCH(double, expected);
    Harness h;
    h.window.show();
    h.ChooseUnit(6);
    h.Refresh();
    h.Poke<int32_t>(Unit(6) + (offset & ~3u), 0x55555555);
    h.fakes.sound->ClearPlays();
    h.Type(h.Edit(box), typed);
    const uint32_t address = Unit(6) + offset;
    const double written = width == 4   ? h.I32(address)
                           : width == 2 ? h.I16(address)
                                        : static_cast<double>(h.F32(address));
    QCOMPARE(written, expected);
    QCOMPARE(h.fakes.sound->Plays().size(), size_t{0});
    QCOMPARE(h.I32(Unit(5) + offset), 0);  // the neighbour stays as it was
    h.Refresh();
    QCOMPARE(h.Edit(box)->text(), QString::number(expected));
  }

  void statusToggle_data() {
    QTest::addColumn<int>("flag");
    QTest::addColumn<bool>("checkedBefore");
    QTest::addColumn<int>("flagAfter");
    QTest::addColumn<int>("counterAfter");
    QTest::newRow("off turns on with the set turns") << 0 << false << 1 << 5;
    QTest::newRow("off, box out of step") << 0 << true << 1 << 5;
    QTest::newRow("on turns off") << 1 << true << 0 << 0;
    QTest::newRow("any other value is on") << 2 << true << 0 << 0;
  }
  void statusToggle() {
    QFETCH(int, flag);
    QFETCH(bool, checkedBefore);
    QFETCH(int, flagAfter);
    QFETCH(int, counterAfter);
    Harness h;
    h.ChooseUnit(2);
    h.Refresh();
    h.Poke<uint8_t>(Flag(2, 13), static_cast<uint8_t>(flag));
    h.Poke<int16_t>(Counter(2, 13), 9);
    h.Box(65)->setChecked(checkedBefore);
    h.fakes.sound->ClearPlays();
    h.Box(65)->click();  // "定"
    QCOMPARE(int{h.U8(Flag(2, 13))}, flagAfter);
    QCOMPARE(int{h.I16(Counter(2, 13))}, counterAfter);
    QCOMPARE(h.Box(65)->isChecked(), flagAfter != 0);
    QCOMPARE(h.Edit(178)->text(), QString::number(counterAfter));
    QCOMPARE(h.onSounds(), flagAfter != 0 ? 1 : 0);
    QCOMPARE(h.offSounds(), flagAfter != 0 ? 0 : 1);
    QCOMPARE(int{h.U8(Flag(2, 12))} + int{h.U8(Flag(2, 14))}, 0);
  }

  void statusToggleTakesTheTurnsAsTyped() {
    Harness h;
    h.Refresh();
    h.Control<QLineEdit>(QStringLiteral("编辑框201"))->setText(QStringLiteral("70000"));
    h.Box(52)->click();
    QCOMPARE(h.I16(Counter(0, 0)), int16_t{4464});
  }

  void partyLocks_data() {
    QTest::addColumn<int>("timer");
    QTest::addColumn<bool>("wholeParty");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QByteArray>("membership");
    QTest::addColumn<QList<int>>("refilled");
    const QByteArray all("\1\1\1\1\1", 5);
    QTest::newRow("精, selected member") << 23 << false << 3 << all << QList<int>{3};
    QTest::newRow("气, whole party") << 24 << true << 8 << all << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("神, whole party skips 0 and 2")
        << 25 << true << 0 << QByteArray("\1\0\1\2\1", 5) << QList<int>{0, 2, 4};
    QTest::newRow("enemy selected: slot 0") << 23 << false << 7 << all << QList<int>{0};
    QTest::newRow("enemy selected, member 1 away")
        << 23 << false << 7 << QByteArray("\0\1\1\1\1", 5) << QList<int>{};
    QTest::newRow("selected member away")
        << 23 << false << 1 << QByteArray("\1\2\1\1\1", 5) << QList<int>{};
  }
  void partyLocks() {
    QFETCH(int, timer);
    QFETCH(bool, wholeParty);
    QFETCH(int, selected);
    QFETCH(QByteArray, membership);
    QFETCH(QList<int>, refilled);
    Harness h;
    std::array<uint8_t, 5> bytes{};
    std::memcpy(bytes.data(), membership.constData(), 5);
    h.SetMembership(bytes);
    const uint32_t field = static_cast<uint32_t>(timer - 23) * 8;
    for (int slot = 0; slot < 11; ++slot) {
      h.Poke<int32_t>(Unit(slot) + field, 10 + slot);
      h.Poke<int32_t>(Unit(slot) + field + 4, 1000 + slot);
    }
    h.Box(114)->setChecked(wholeParty);
    h.ChooseUnit(selected);
    h.Tick(timer);
    for (int slot = 0; slot < 11; ++slot) {
      const int32_t expected = refilled.contains(slot) ? 1000 + slot : 10 + slot;
      QCOMPARE(h.I32(Unit(slot) + field), expected);
      QCOMPARE(h.I32(Unit(slot) + field + 4), 1000 + slot);
    }
    h.fakes.memory->ClearTransfers();
    h.Tick(timer);  // settled: reads only
    QCOMPARE(h.writes(), 0);
  }

  void enemyLocksHoldTheTypedValueOnAllSixSlots() {
    Harness h;
    const QList<std::tuple<int, uint32_t, QString, int32_t>> cases{
        {34, 0x0, "", 0}, {35, 0x8, "777.9", 777}, {36, 0x10, "-12", -12}};
    for (const auto& [timer, field, text, held] : cases) {
      for (int slot = 0; slot < 11; ++slot) {
        h.Poke<int32_t>(Unit(slot) + field, 500 + slot);
      }
      h.Poke<int32_t>(Unit(9) + field, 0);  // an empty place
      h.Control<QLineEdit>(QStringLiteral("编辑框202"))->setText(text);
      h.Tick(timer);
      for (int slot = 0; slot < 11; ++slot) {
        QCOMPARE(h.I32(Unit(slot) + field), slot >= 5 ? held : 500 + slot);
      }
    }
  }

  void grantedStatusesAreWrittenInTheirOrder() {
    Harness h;
    h.SetMembership({1, 0, 0, 0, 0});
    h.Control<QLineEdit>(QStringLiteral("编辑框200"))->setText(QStringLiteral("3"));
    h.fakes.memory->ClearTransfers();
    h.Tick(16);  // "所有有利状态"
    QList<uint32_t> written;
    for (const auto& transfer : h.fakes.memory->transfers()) {
      if (transfer.write) {
        written << transfer.address;
      }
    }
    QList<uint32_t> expected;
    for (int status : kFavourable) {
      expected << Flag(0, status) << Counter(0, status);
      QCOMPARE(h.I16(Counter(0, status)), int16_t{3});
    }
    QCOMPARE(written, expected);

    // Enemies get H in its order too, with the same turns.
    h.Poke<int32_t>(Unit(5), 100);
    h.fakes.memory->ClearTransfers();
    h.Tick(19);
    written.clear();
    for (const auto& transfer : h.fakes.memory->transfers()) {
      if (transfer.write) {
        written << transfer.address;
      }
    }
    expected.clear();
    for (int status : kHarmful) {
      expected << Flag(5, status) << Counter(5, status);
    }
    QCOMPARE(written, expected);
  }

  void grantAndClearRules() {
    Harness h;
    h.Box(97)->setChecked(true);
    h.SetMembership({1, 1, 0, 1, 1});
    // Member 1: 武升 running down, 防升 with an odd flag; every harmful status on.
    h.Poke<uint8_t>(Flag(0, 5), 1);
    h.Poke<int16_t>(Counter(0, 5), 2);
    h.Poke<uint8_t>(Flag(0, 7), 2);
    h.Poke<int16_t>(Counter(0, 7), 4);
    for (int status : kHarmful) {
      h.Poke<uint8_t>(Flag(1, status), 1);
      h.Poke<int16_t>(Counter(1, status), 6);
    }
    h.Poke<uint8_t>(Flag(1, 0), 3);  // not exactly 1: left alone
    h.Tick(3);                       // "武升"
    h.Tick(4);                       // "防升"
    h.Tick(15);                      // "避毒"
    QCOMPARE(h.I16(Counter(0, 5)), int16_t{2});
    QCOMPARE(h.U8(Flag(0, 7)), uint8_t{2});
    QCOMPARE(h.I16(Counter(0, 7)), int16_t{4});
    for (int slot : {0, 1, 3, 4}) {
      QCOMPARE(h.U8(Flag(slot, 25)), uint8_t{1});
      QCOMPARE(h.I16(Counter(slot, 25)), int16_t{10});
    }
    QCOMPARE(h.U8(Flag(2, 25)), uint8_t{0});  // not in the active party
    QCOMPARE(h.U8(Flag(1, 5)), uint8_t{1});
    QCOMPARE(h.I16(Counter(1, 5)), int16_t{10});

    h.Tick(17);  // "清除有害状态"
    for (int status : kHarmful) {
      const bool cured =
          status != 0 && std::find(kCurable.begin(), kCurable.end(), status) != kCurable.end();
      QCOMPARE(h.U8(Flag(1, status)), uint8_t(status == 0 ? 3 : cured ? 0 : 1));
      QCOMPARE(h.I16(Counter(1, status)), int16_t(cured ? 0 : 6));
    }

    // Once the game lets a granted status run out, the next tick grants it again.
    h.Poke<uint8_t>(Flag(0, 5), 0);
    h.Tick(3);
    QCOMPARE(h.I16(Counter(0, 5)), int16_t{10});
  }

  // The flag bytes of a unit are read in one transfer; where the game's memory ends inside
  // them, the statuses whose bytes are there are still granted one by one.
  void statusesAreGrantedWhereTheFlagsCannotBeReadWhole() {
    Harness h;
    const int32_t pid = h.game.pid();
    const uint32_t blockEnd = Flag(10, 10);  // statuses 0 to 9 of the last enemy are there
    h.fakes.memory->MapRegion(pid, kUnitBlock, blockEnd - kUnitBlock);
    h.Poke<int32_t>(Unit(10), 100);  // living
    h.Control<QLineEdit>(QStringLiteral("编辑框200"))->setText(QStringLiteral("4"));
    h.Tick(19);  // "所有有害状态"
    for (int status : kHarmful) {
      const bool there = status < 10;
      QCOMPARE(h.U8(Flag(10, status)), uint8_t(there ? 1 : 0));
      if (Counter(10, status) + 2 <= blockEnd) {
        QCOMPARE(h.I16(Counter(10, status)), int16_t(there ? 4 : 0));
      }
    }
  }

  void enemyStatusesGoToLivingEnemiesOnly() {
    Harness h;
    const std::array<int32_t, 6> jing{900, 0, -5, 1, 0, 300};
    for (int enemy = 0; enemy < 6; ++enemy) {
      h.Poke<int32_t>(Unit(5 + enemy), jing[enemy]);
      for (int status : kFavourable) {
        h.Poke<uint8_t>(Flag(5 + enemy, status), 1);
        h.Poke<int16_t>(Counter(5 + enemy, status), 8);
      }
    }
    h.Poke<uint8_t>(Flag(0, 5), 1);
    h.Tick(18);  // "清除有利状态"
    h.Tick(19);  // "所有有害状态"
    for (int enemy = 0; enemy < 6; ++enemy) {
      const bool living = jing[enemy] > 0;
      for (int status : kFavourable) {
        QCOMPARE(h.U8(Flag(5 + enemy, status)), uint8_t(living ? 0 : 1));
      }
      for (int status : kHarmful) {
        QCOMPARE(h.U8(Flag(5 + enemy, status)), uint8_t(living ? 1 : 0));
        QCOMPARE(h.I16(Counter(5 + enemy, status)), int16_t(living ? 10 : 0));
      }
    }
    QCOMPARE(h.U8(Flag(0, 5)), uint8_t{1});  // the party is no enemy
  }

  void gauges_data() {
    QTest::addColumn<int>("timer");
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("spell");
    QTest::addColumn<int>("actionAfter");
    QTest::addColumn<int>("spellAfter");
    QTest::newRow("act now from 1") << 37 << 0 << 1 << 7 << 11500 << 7;
    QTest::newRow("act now from 11499") << 37 << 0 << 11499 << 0 << 11500 << 0;
    QTest::newRow("act now leaves a spell") << 37 << 0 << 0 << 50 << 0 << 50;
    QTest::newRow("act now leaves 11500") << 37 << 0 << 11500 << 0 << 11500 << 0;
    QTest::newRow("act now leaves -1") << 37 << 0 << -1 << 0 << -1 << 0;
    QTest::newRow("cast now") << 38 << 0 << 0 << 50 << 0 << 11500;
    QTest::newRow("cast now needs a spell") << 38 << 0 << 1 << 50 << 1 << 50;
    QTest::newRow("cast now leaves 11500") << 38 << 0 << 0 << 12000 << 0 << 12000;
    QTest::newRow("hold down above half") << 41 << 6 << 5001 << 9 << 0 << 9;
    QTest::newRow("hold down leaves half") << 41 << 6 << 5000 << 9 << 5000 << 9;
    QTest::newRow("cancel spell") << 42 << 10 << 0 << 5001 << 0 << 0;
    QTest::newRow("cancel leaves a half spell") << 42 << 10 << 0 << 5000 << 0 << 5000;
    QTest::newRow("cancel needs a spell") << 42 << 10 << 1 << 9000 << 1 << 9000;
    QTest::newRow("about to die") << 39 << 8 << 11000 << 3 << 11499 << 3;
    QTest::newRow("about to die from a spell") << 39 << 9 << 0 << 3 << 11499 << 3;
    QTest::newRow("about to die leaves 11500") << 39 << 8 << 11500 << 3 << 11500 << 3;
  }
  void gauges() {
    QFETCH(int, timer);
    QFETCH(int, slot);
    QFETCH(int, action);
    QFETCH(int, spell);
    QFETCH(int, actionAfter);
    QFETCH(int, spellAfter);
    Harness h;
    for (int other = 0; other < 11; ++other) {
      h.Poke<int32_t>(Action(other), 4000 + other);
    }
    h.Poke<int32_t>(Action(slot), action);
    h.Poke<int32_t>(Action(slot) + 4, spell);
    h.Tick(timer);
    QCOMPARE(h.I32(Action(slot)), actionAfter);
    QCOMPARE(h.I32(Action(slot) + 4), spellAfter);
    QCOMPARE(h.I32(Action(slot == 0 ? 1 : 0)), 4000 + (slot == 0 ? 1 : 0));
  }

  void autoDeathInflictsThenRaisesEveryGauge() {
    Harness h;
    h.Poke<int32_t>(Unit(5), 300);  // the only living enemy
    for (int enemy = 5; enemy < 11; ++enemy) {
      h.Poke<int32_t>(Action(enemy), 100 * enemy);
    }
    h.Tick(39);
    for (int status : kHarmful) {
      QCOMPARE(h.U8(Flag(5, status)), uint8_t{1});
      QCOMPARE(h.U8(Flag(6, status)), uint8_t{0});
    }
    for (int enemy = 5; enemy < 11; ++enemy) {
      QCOMPARE(h.I32(Action(enemy)), 11499);
    }
    QCOMPARE(h.I32(Action(0)), 0);
  }

  void bossJingIsRevealed() {
    Harness h;
    h.Poke<uint8_t>(Unit(5) - 8, 1);
    h.Poke<uint8_t>(Unit(6) - 8, 2);
    h.Poke<uint8_t>(Unit(10) - 8, 1);
    h.Tick(40);
    QCOMPARE(h.U8(Unit(5) - 8), uint8_t{0});
    QCOMPARE(h.U8(Unit(6) - 8), uint8_t{2});
    QCOMPARE(h.U8(Unit(10) - 8), uint8_t{0});
  }

  void holdDownAndAutoDeathExcludeEachOther() {
    Harness h;
    auto* holdDown = h.Box(108);
    auto* autoDeath = h.Box(111);
    holdDown->click();
    QVERIFY(!autoDeath->isEnabled());
    autoDeath->click();  // a hotkey clicks the box the same way
    QCOMPARE(h.Control<FormTimer>(QStringLiteral("时钟39"))->period(), 0);
    QVERIFY(!autoDeath->isChecked());
    QCOMPARE(h.fakes.sound->Plays().size(), size_t{1});

    holdDown->click();
    QVERIFY(autoDeath->isEnabled());
    autoDeath->click();
    QCOMPARE(h.Control<FormTimer>(QStringLiteral("时钟39"))->period(), 500);
    QVERIFY(!holdDown->isEnabled());
    // Even reached while disabled, the switch stays as it is, silently.
    holdDown->setEnabled(true);
    h.fakes.sound->ClearPlays();
    holdDown->click();
    QCOMPARE(h.Control<FormTimer>(QStringLiteral("时钟41"))->period(), 0);
    QVERIFY(!holdDown->isChecked());
    QCOMPARE(h.fakes.sound->Plays().size(), size_t{0});
  }

  void partyValueLocksNeverLower_data() {
    QTest::addColumn<QString>("lockValue");
    QTest::addColumn<float>("value");
    QTest::addColumn<float>("after");
    QTest::newRow("below is raised") << "100" << 30.0f << 100.0f;
    QTest::newRow("above stays") << "100" << 150.0f << 150.0f;
    QTest::newRow("a fraction below") << "100" << 99.5f << 100.0f;
    QTest::newRow("zero leaves zero") << "0" << 0.0f << 0.0f;
    QTest::newRow("zero raises a negative") << "0" << -0.5f << 0.0f;
    QTest::newRow("typed fraction truncated") << "20.9" << 20.5f << 20.5f;
    QTest::newRow("not a number is 0") << "x" << 3.0f << 3.0f;
  }
  void partyValueLocksNeverLower() {
    QFETCH(QString, lockValue);
    QFETCH(float, value);
    QFETCH(float, after);
    Harness h;
    h.Control<QLineEdit>(QStringLiteral("编辑框199"))->setText(lockValue);
    for (int slot = 0; slot < 11; ++slot) {
      h.Poke<float>(Unit(slot) + 0x4c, value);
    }
    h.ChooseUnit(8);  // an enemy: the locks act on member 1 alone
    h.Tick(28);       // "加暴击"
    QCOMPARE(h.F32(Unit(0) + 0x4c), after);
    for (int slot = 1; slot < 11; ++slot) {
      QCOMPARE(h.F32(Unit(slot) + 0x4c), value);
    }
    h.Box(92)->setChecked(true);
    h.SetMembership({1, 1, 0, 1, 2});
    h.Tick(28);
    for (int slot = 0; slot < 11; ++slot) {
      QCOMPARE(h.F32(Unit(slot) + 0x4c), slot == 0 || slot == 1 || slot == 3 ? after : value);
    }
    QCOMPARE(h.F32(Unit(0) + 0x48), 0.0f);
    h.fakes.memory->ClearTransfers();
    h.Tick(28);  // settled: reads only
    QCOMPARE(h.writes(), 0);
  }
  // With every switch of the page on, a beat of their timers leaves the game as the same
  // timers ticked one by one do, though the beat takes its reads ahead in one gathered
  // transfer and writes nothing the game already holds.
  void aBeatWritesWhatItsTimersTickedOneByOneWrite() {
    Harness h;
    // The game as the locks find it on a tick: drained, statuses and gauges anywhere.
    const auto drain = [&h] {
      for (int slot = 0; slot < 11; ++slot) {
        const auto n = static_cast<int32_t>(slot);
        for (uint32_t vital = 0; vital < 3; ++vital) {
          h.Poke<int32_t>(Unit(slot) + 8 * vital, 40 + 7 * n);        // current, below ...
          h.Poke<int32_t>(Unit(slot) + 8 * vital + 4, 900 + 11 * n);  // ... the maximum
        }
        for (uint32_t value = 0; value < 8; ++value) {
          h.Poke<float>(Unit(slot) + 0x44 + 4 * value, static_cast<float>(slot) * 0.5f + 1.0f);
        }
        for (int status = 0; status < 26; ++status) {
          h.Poke<uint8_t>(Flag(slot, status), static_cast<uint8_t>((slot + status) % 3));
          h.Poke<int16_t>(Counter(slot, status), static_cast<int16_t>(status));
        }
        h.Poke<int32_t>(Action(slot), 3000 + 500 * n);
        h.Poke<int32_t>(Action(slot) + 4, 2000 + 300 * n);
      }
    };
    drain();
    h.Box(114)->setChecked(true);  // the whole party
    // Only the switches' timers tick: no refresh, no attach tick in between.
    h.context.refreshTimers.battle().setPeriod(0);
    h.context.refreshTimers.attributes().setPeriod(0);
    h.context.refreshTimers.roster().setPeriod(0);
    h.context.refreshTimers.misc().setPeriod(0);
    h.window.attachTimer().setPeriod(0);
    auto* page = h.Control<QGroupBox>(QStringLiteral("分组框7"));
    for (QCheckBox* box : page->findChildren<QCheckBox*>()) {
      if (box->isEnabled() && !box->isChecked() && box != h.Box(114)) {
        box->click();
      }
    }

    using Region = std::pair<uint32_t, std::vector<std::byte>>;
    const auto memory = [&] {
      std::vector<Region> regions;
      h.fakes.memory->ForEachRegion(h.game.pid(), [&](uint32_t base, std::span<std::byte> bytes) {
        regions.push_back({base, {bytes.begin(), bytes.end()}});
      });
      return regions;
    };
    const auto writes = [&] {
      std::vector<std::pair<uint32_t, size_t>> written;
      for (const auto& transfer : h.fakes.memory->transfers()) {
        if (transfer.write) {
          written.push_back({transfer.address, transfer.size});
        }
      }
      return written;
    };
    std::vector<FormTimer*> ticked;
    for (FormTimer* timer : page->findChildren<FormTimer*>()) {
      connect(timer, &FormTimer::ticked, timer, [&ticked, timer] { ticked.push_back(timer); });
    }
    // The second beat: the first one's reads are taken ahead.
    std::vector<Region> before;
    int beats = 0;
    connect(&h.context.beats, &TimerBeats::beatEnded, &h.context.beats, [&](int period) {
      if (period == 500 && beats == 1) {
        drain();  // the first beat held every value: the second finds work again
      }
    });
    connect(&h.context.beats, &TimerBeats::beatStarting, &h.context.beats, [&](int period) {
      if (period == 500 && ++beats == 2) {
        before = memory();
        ticked.clear();
        h.fakes.memory->ClearTransfers();
      }
    });
    QVERIFY(QTest::qWaitFor([&] { return beats == 2 && !ticked.empty(); }, 3000));
    QTest::qWait(50);  // the beat's ticks run in one go
    QVERIFY(ticked.size() > 30);
    const std::vector<Region> onTheBeat = memory();
    const auto beatWrites = writes();
    const auto reads = [&] { return h.fakes.memory->transfers().size() - writes().size(); };
    const size_t beatReads = reads();
    QVERIFY(!beatWrites.empty());

    // The same timers from the same game, ticked one by one outside a beat.
    h.fakes.memory->ForEachRegion(h.game.pid(), [&](uint32_t base, std::span<std::byte> bytes) {
      const auto region = std::find_if(before.begin(), before.end(),
                                       [base](const Region& r) { return r.first == base; });
      std::copy(region->second.begin(), region->second.end(), bytes.begin());
    });
    h.fakes.memory->ClearTransfers();
    const std::vector<FormTimer*> order = ticked;
    for (FormTimer* timer : order) {
      emit timer->ticked();
    }
    // The beat leaves the game as the timers one by one do, writing the same fields in the
    // same order but for those whose value the game already held when the beat began.
    QVERIFY(memory() == onTheBeat);
    const auto oneByOne = writes();
    auto next = oneByOne.begin();
    for (const auto& written : beatWrites) {
      next = std::find(next, oneByOne.end(), written);
      QVERIFY2(next != oneByOne.end(),
               qPrintable(QStringLiteral("the beat wrote 0x%1 out of the timers' order")
                              .arg(written.first, 0, 16)));
      ++next;
    }
    QVERIFY2(beatReads < reads(), qPrintable(QStringLiteral("the beat read its fields ahead: %1 "
                                                            "reads against %2 one by one")
                                                 .arg(beatReads)
                                                 .arg(reads())));
  }
};

}  // namespace vellmora

QTEST_MAIN(vellmora::BattleWidgetTest)
#include "BattleWidgetTest.moc"
