// SPDX-License-Identifier: GPL-3.0-or-later
// The item, skill, enemy and combined-attack pages driven as a player would, against a fake
// game whose four parameter tables are seeded with a few records.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringEncoder>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "app/ControlTables.h"
#include "app/NumberEdit.h"
#include "app/PageLayout.h"
#include "data/sounds/SoundClips.h"
#include "program/MainWindow.h"
#include "tests/fixtures/FakeGame.h"
#include "tests/fixtures/FakePlatform.h"
#include "tests/fixtures/WholeWindow.h"

namespace vellmora {

namespace {

// The game's tables, as the game lays them out.
constexpr uint32_t kTablesRegion = 0x977000;
// The region ends at 0xA4D000. It has to span all four tables, from the enemies at 0x977A94 to the
// combined attacks at 0xA3CED0, because the tests seed and read records by absolute address.
constexpr uint32_t kTablesRegionSize = 0xD6000;
constexpr uint32_t kItemTable = 0x9D8ED0;
constexpr uint32_t kItemStride = 0x320;
constexpr uint32_t kSkillTable = 0x9A144C;
constexpr uint32_t kSkillStride = 0x2F8;
constexpr uint32_t kEnemyTable = 0x977A94;
constexpr uint32_t kEnemyStride = 0x354;
constexpr uint32_t kComboTable = 0xA3CED0;
constexpr uint32_t kComboStride = 0x27c;

// The row is made unsigned before the multiplication, so the address is worked out in 32-bit
// unsigned arithmetic: Item(2) is 0x9D8ED0 + 2 * 0x320 = 0x9D9510. The three functions below do
// the same for their tables.
uint32_t Item(int row) {
  return kItemTable + static_cast<uint32_t>(row) * kItemStride;
}
uint32_t Skill(int row) {
  return kSkillTable + static_cast<uint32_t>(row) * kSkillStride;
}
uint32_t Enemy(int row) {
  return kEnemyTable + static_cast<uint32_t>(row) * kEnemyStride;
}
uint32_t ComboAttack(int row) {
  return kComboTable + static_cast<uint32_t>(row) * kComboStride;
}

// Item type bytes.
constexpr uint8_t kRecovery = 1;
// These values are stored at 0x264 of an item record. They count from 1, while the type box counts
// from 0, so 11 is shown as index 10.
constexpr uint8_t kThrown = 2;
constexpr uint8_t kArmour = 7;
constexpr uint8_t kWeapon = 11;
constexpr uint8_t kCorpse = 12;

// Field limits are in bytes, and a Chinese character takes two in GBK, so expected lengths are
// taken from this result and not from the QString. The return type turns the encoder's deferred
// result into bytes while the encoder still exists.
QByteArray Gbk(const QString& text) {
  QStringEncoder encoder("GBK");
  return encoder.encode(text);
}

// Chinese text arrives as an input method's commit, as it does from a player's IME.
void CommitText(QWidget* widget, const QString& text) {
  QInputMethodEvent event;
  event.setCommitString(text);
  QApplication::sendEvent(widget, &event);
}

// A game with its parameter tables mapped and attached.
struct Harness {
  // The members are built in this order and depend on it: the context is created from the fakes,
  // the game uses their memory and desktop, and the window refers to the context.
  test::FakePlatform fakes;
  AppContext context{fakes.Create()};
  test::FakeGame game{*fakes.memory, *fakes.desktop};
  test::WholeWindow window{context};

  // On return the game is attached and, unless visitPages is false, the four table pages have
  // their controls. A test that passes false has to open a page before it uses that page's
  // controls.
  explicit Harness(bool visitPages = true) {
    game.Start();
    fakes.memory->MapRegion(game.pid(), kTablesRegion, kTablesRegionSize);
    // The attach timer's tick is emitted by hand, so the attach is done at once and not after a
    // wait. The tables are mapped before it, so they are there for whatever the window reads on
    // attaching.
    emit window.attachTimer().ticked();
    Q_ASSERT(context.session.TargetPid == test::FakeGame::kPid);
    window.resize(1280, 800);
    window.show();
    // The game-table pages make their controls when first shown, as a player's visit does.
    for (int page = kItemParamsPage; visitPages && page <= kComboParamsPage; ++page) {
      // The loop counts through the page numbers, so the four pages have to keep numbers between
      // the item page's and the combined-attack page's. It leaves the last of them current and the
      // item page hidden.
      window.pages().setCurrentIndex(page);
    }
  }

  template <typename T>
  T* Find(const char* name) {
    // A misspelt or not yet created control stops a debug build here with its name. A test that
    // expects a control to be missing has to call findChild directly.
    T* control = window.findChild<T*>(QString::fromUtf8(name));
    Q_ASSERT_X(control, "Find", name);
    return control;
  }
  QComboBox* Combo(const char* name) { return Find<QComboBox>(name); }
  NumberEdit* Edit(const char* name) { return Find<NumberEdit>(name); }
  QTreeWidget* List(const char* name) { return Find<QTreeWidget>(name); }

  void Poke(uint32_t address, const void* data, size_t size) {
    fakes.memory->Poke(game.pid(), address, std::span(static_cast<const std::byte*>(data), size));
  }
  template <typename T>
  void Put(uint32_t address, T value) {
    // The width written is the size of T, so callers spell the type out. Put(address, 3) would
    // deduce int and overwrite three bytes beyond a one-byte field.
    Poke(address, &value, sizeof value);
  }
  void PutText(uint32_t address, const QString& text) {
    QByteArray bytes = Gbk(text);
    // Only a NUL is added, without the 0xA0 byte that some of the editors write after it, so
    // seeded text differs from text stored by the editor.
    bytes.append('\0');
    Poke(address, bytes.constData(), static_cast<size_t>(bytes.size()));
  }
  template <typename T>
  T Get(uint32_t address) {
    std::array<std::byte, sizeof(T)> bytes{};
    fakes.memory->Peek(game.pid(), address, bytes);
    return std::bit_cast<T>(bytes);
  }
  QByteArray Bytes(uint32_t address, size_t size) {
    QByteArray bytes(static_cast<qsizetype>(size), '\0');
    fakes.memory->Peek(game.pid(), address, std::as_writable_bytes(std::span(bytes.data(), size)));
    return bytes;
  }

  // The player clicks a row of a list (the current row moves there).
  void ClickRow(const char* list, int row) {
    // Making the current row current again emits no change, so a test that wants a record loaded
    // afresh goes to another row first and then back.
    List(list)->setCurrentItem(List(list)->topLevelItem(row));
  }
  void Type(const char* name, const QString& text) {
    NumberEdit* edit = Edit(name);
    edit->setFocus();
    // The old text is selected so that the commit replaces it, and Return ends the entry as a
    // player would.
    edit->selectAll();
    CommitText(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    edit->clearFocus();
  }
  void Choose(const char* name, int index) {
    auto* combo = Combo(name);
    // setCurrentIndex alone does not emit activated, the signal Qt reserves for a user's choice,
    // so both steps are needed to imitate one.
    combo->setCurrentIndex(index);
    emit combo->activated(index);
  }
  void Click(const char* name) { Find<QAbstractButton>(name)->click(); }

  // Reads are recorded as transfers too, so only those marked as writes are counted. The count
  // runs from the last ClearTransfers, which a test calls after seeding its records.
  int Writes() {
    int writes = 0;
    for (const auto& transfer : fakes.memory->transfers()) {
      writes += transfer.write ? 1 : 0;
    }
    return writes;
  }
  // The sounds serve as evidence of what the window did: loading a record plays the on clip once,
  // and clearing a flag plays the off clip once.
  int OnSounds() { return fakes.sound->PlayCount(OnSoundClip()); }
  int OffSounds() { return fakes.sound->PlayCount(OffSoundClip()); }
};

}  // namespace

// Each test slot builds its own Harness, so records, sounds and selections do not carry over, and
// neither do they between the rows of a data-driven slot. A slot ending in _data fills the table
// for the slot of the same name. Most tests seed a record, select its row to load it, act on a
// control and then compare the fake game's bytes.
class GameTablesPagesTest : public QObject {
  Q_OBJECT

 private slots:
  void PagesMakeTheirControlsOnTheFirstVisitFilledAsTheWindowFillsItsOwn() {
    Harness h(/*visitPages=*/false);
    // findChild is called directly because Find asserts that the control exists. Before the first
    // visit both the widget and its control-table entry have to be missing.
    QVERIFY(!h.window.findChild<QTreeWidget*>(QStringLiteral("超级列表框3")));
    QVERIFY(!h.context.controlTables.At(ControlTable::ItemParamEdits, 1));

    h.window.pages().setCurrentIndex(kItemParamsPage);
    QCOMPARE(h.List("超级列表框3")->topLevelItemCount(), 501);
    QCOMPARE(h.Combo("组合框56")->count(), 501);
    QCOMPARE(h.Combo("组合框197")->count(), 502);
    // Both boxes share one model, so they have the same 502 entries, one more than the list's 501
    // rows. A change to the entries of one would show in the other.
    QCOMPARE(h.Combo("组合框205")->model(), h.Combo("组合框197")->model());
    QCOMPARE(h.context.controlTables.At(ControlTable::ItemParamEdits, 1), h.Edit("编辑框92"));
    QCOMPARE(h.context.controlTables.At(ControlTable::ItemEffectCombos, 29), h.Combo("组合框104"));
    // Other pages' controls keep their table entries.
    QVERIFY(h.context.controlTables.At(ControlTable::SkillIdCombos, 1));

    h.window.pages().setCurrentIndex(kSkillParamsPage);
    QCOMPARE(h.List("超级列表框5")->topLevelItemCount(), 160);
    QCOMPARE(h.Combo("组合框147")->count(), 160);
    // The entries carry catalogue ids as item data, and it is that id, not the index, that gets
    // stored in a record.
    QCOMPARE(h.Combo("组合框147")->itemData(0).toInt(),
             h.context.catalogues.Id(Catalogue::Skills, 0));
    h.window.pages().setCurrentIndex(kEnemyParamsPage);
    QCOMPARE(h.List("超级列表框2")->topLevelItemCount(), 131);
    // This box's values are 900 plus the index: entry 28 carries 928, and choosing entry 4 in a
    // later test stores 904.
    QCOMPARE(h.Combo("组合框46")->itemData(28).toInt(), 928);
    QCOMPARE(h.Combo("组合框47")->count(), 131);
    QCOMPARE(h.Combo("组合框43")->count(), 502);
    QCOMPARE(h.context.controlTables.At(ControlTable::EnemySpellCombos, 4), h.Combo("组合框37"));
    h.window.pages().setCurrentIndex(kComboParamsPage);
    QCOMPARE(h.Combo("组合框175")->count(), 160);
    QCOMPARE(h.context.controlTables.At(ControlTable::ComboEffectValueBoxes, 12),
             h.Edit("编辑框158"));

    // With every page made the window still fits a 1280×800 screen.
    const QSize hint = h.window.minimumSizeHint();
    QVERIFY2(hint.width() <= 1280 && hint.height() <= 800,
             qPrintable(QStringLiteral("%1x%2").arg(hint.width()).arg(hint.height())));
  }

  void ItemNameIsCutOnACharacterBoundaryAndEndedTheGamesWay_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    const QString twenty = QString(20, QChar(0x6B62));  // 止 × 20: 40 bytes
    QTest::newRow("40 bytes keep 30") << twenty << QString(15, QChar(0x6B62));
    // The text is 41 bytes: one for the letter and 40 for the characters. A cut at 30 would split
    // the fifteenth character, so 1 + 14 * 2 = 29 bytes are kept.
    QTest::newRow("odd cut keeps whole characters")
        << QStringLiteral("a") + twenty << QStringLiteral("a") + QString(14, QChar(0x6B62));
    QTest::newRow("short name trimmed") << QStringLiteral("  金疮药  ") << QStringLiteral("金疮药");
  }
  void ItemNameIsCutOnACharacterBoundaryAndEndedTheGamesWay() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    Harness h;
    h.Put<uint8_t>(Item(2) + 0x264, kRecovery);
    h.ClickRow("超级列表框3", 2);
    h.Type("编辑框82", typed);

    const QByteArray expected = Gbk(stored);
    // The name starts 4 bytes into the record and is followed by a NUL and then 0xA0. For the
    // 30-byte case these two land at offsets 34 and 35.
    QCOMPARE(h.Bytes(Item(2) + 4, static_cast<size_t>(expected.size())), expected);
    QCOMPARE(h.Get<uint8_t>(Item(2) + 4 + static_cast<uint32_t>(expected.size())), uint8_t{0});
    QCOMPARE(h.Get<uint8_t>(Item(2) + 5 + static_cast<uint32_t>(expected.size())), uint8_t{0xA0});
    // The list has to show the name as stored, not as typed, or it would disagree with the game
    // after a cut or a trim.
    QCOMPARE(h.List("超级列表框3")->topLevelItem(2)->text(0), stored);
  }

  // Every number box writes its field at its offset with its width, and nothing around it.
  void NumberBoxesWriteTheirFieldsOnly_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<uint>("record");
    QTest::addColumn<QString>("box");
    QTest::addColumn<uint>("offset");
    QTest::addColumn<int>("width");
    const auto row = [](const char* name, const char* list, uint32_t record, const char* box,
                        uint32_t offset, int width) {
      QTest::newRow(name) << QString::fromUtf8(list) << uint{record} << QString::fromUtf8(box)
                          << uint{offset} << width;
    };
    row("item antique value", "超级列表框3", Item(1), "编辑框91", 0x270, 4);
    // 土 is entry 11 in several arrays, so its offset is 11 times the entry size: 22 for the
    // two-byte values here and in the skill and combined-attack rows, 11 for the one-byte modes in
    // the choice table.
    row("item 土 value", "超级列表框3", Item(1), "编辑框103", 0x284 + 22, 2);
    row("item affinity", "超级列表框3", Item(1), "编辑框239", 0x31c, 4);
    row("skill 土 value", "超级列表框5", Skill(1), "编辑框132", 0x234 + 22, 2);
    row("skill 钱蛊 cost", "超级列表框5", Skill(1), "编辑框143", 0x2a4, 4);
    // This field and the next row's, at 0x2ac and 0x2ad, are adjacent single bytes, so a write
    // even one byte too wide would damage the neighbour.
    row("skill level-4 uses", "超级列表框5", Skill(1), "编辑框138", 0x2ac, 1);
    row("skill next-skill member level", "超级列表框5", Skill(1), "编辑框139", 0x2ad, 1);
    row("skill third dual member level", "超级列表框5", Skill(1), "编辑框142", 0x2d8, 1);
    // The enemy's values are four bytes each, starting with the level at 0x274, and 土 is entry 12
    // there: 12 * 4 = 48.
    row("enemy 土", "超级列表框2", Enemy(7), "编辑框78", 0x274 + 48, 4);
    row("enemy experience", "超级列表框2", Enemy(7), "编辑框83", 0x2e0, 4);
    row("enemy extra qi", "超级列表框2", Enemy(7), "编辑框84", 0x308, 4);
    row("enemy drop count", "超级列表框2", Enemy(7), "编辑框85", 0x338, 4);
    row("enemy chance", "超级列表框2", Enemy(7), "编辑框86", 0x344, 4);
    row("enemy stolen count", "超级列表框2", Enemy(7), "编辑框87", 0x34c, 2);
    row("combo 精 effect", "超级列表框6", ComboAttack(3), "编辑框147", 0x25e, 2);
    row("combo 土 effect", "超级列表框6", ComboAttack(3), "编辑框158", 0x25e + 22, 2);
  }
  void NumberBoxesWriteTheirFieldsOnly() {
    QFETCH(QString, list);
    QFETCH(uint, record);
    QFETCH(QString, box);
    QFETCH(uint, offset);
    QFETCH(int, width);
    Harness h;
    const uint32_t field = record + offset;
    // A pattern around the field shows a write of the wrong width or place.
    const QByteArray pattern(16, '\x5A');
    // The 16 bytes start 4 before the field, which leaves 4 guard bytes in front and at least 8
    // behind the widest field of 4.
    h.Poke(field - 4, pattern.constData(), 16);
    const QTreeWidget* view = h.List(list.toUtf8().constData());
    // The row is worked back from the address: Skill(1) lies 0x2F8 past its table, and 0x2F8 /
    // 0x2F8 gives row 1. The division is exact because the data rows take their addresses from the
    // same table and stride. A list name that matches none of the first three counts as the
    // combined attacks.
    const int rowIndex = list == QStringLiteral("超级列表框3")
                             ? static_cast<int>((record - kItemTable) / kItemStride)
                         : list == QStringLiteral("超级列表框5")
                             ? static_cast<int>((record - kSkillTable) / kSkillStride)
                         : list == QStringLiteral("超级列表框2")
                             ? static_cast<int>((record - kEnemyTable) / kEnemyStride)
                             : static_cast<int>((record - kComboTable) / kComboStride);
    h.List(list.toUtf8().constData())->setCurrentItem(view->topLevelItem(rowIndex));
    h.Type(box.toUtf8().constData(), QStringLiteral("-300"));

    QByteArray expected = pattern;
    const int32_t value = -300;
    // -300 is 0xFFFFFED4, stored low byte first as D4 FE FF FF. A one-byte field has to hold D4
    // and a two-byte field D4 FE: the value is cut to its low bytes, not limited to the field's
    // range.
    std::memcpy(expected.data() + 4, &value, static_cast<size_t>(width));
    QCOMPARE(h.Bytes(field - 4, 16).toHex(' '), expected.toHex(' '));
  }

  // Every choice box writes its field at its offset with its width: the chosen index (plus
  // a base for a few), or the chosen entry's item value.
  void ChoiceBoxesWriteTheirFieldsOnly_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("index");
    QTest::addColumn<uint>("offset");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("indexBase");  // -1: the item value is stored
    const auto add = [](const char* name, const char* list, int row, const char* box, int index,
                        uint32_t offset, int width, int indexBase) {
      QTest::newRow(name) << QString::fromUtf8(list) << row << QString::fromUtf8(box) << index
                          << uint{offset} << width << indexBase;
    };
    add("item model", "超级列表框3", 1, "组合框56", 7, 0x024, 4, -1);
    add("item range", "超级列表框3", 1, "组合框58", 6, 0x275, 1, 0);
    add("item 土 mode", "超级列表框3", 1, "组合框75", 3, 0x277 + 11, 1, 0);
    // The effect arrays hold two-byte entries, so + 6 is entry 3 here. The + 48 of the two 死亡 rows
    // is entry 24, both in the item array at 0x2bc and in the skill array at 0x24e.
    add("item 精进 effect", "超级列表框3", 1, "组合框104", 2, 0x2f2 + 6, 2, 0);
    add("item 死亡 effect", "超级列表框3", 1, "组合框100", 1, 0x2bc + 48, 2, 0);
    add("item recipe product", "超级列表框3", 1, "组合框205", 300, 0x318, 4, -1);
    add("skill mode 土", "超级列表框5", 1, "组合框117", 3, 0x227 + 11, 1, 0);
    add("skill status 死亡", "超级列表框5", 1, "组合框142", 2, 0x24e + 48, 2, 0);
    add("skill next level", "超级列表框5", 1, "组合框154", 4, 0x2ae, 1, 0);
    add("skill dual result 1", "超级列表框5", 1, "组合框148", 20, 0x2b8, 4, -1);
    add("skill dual partner 3", "超级列表框5", 1, "组合框153", 30, 0x2cc, 4, -1);
    add("skill dual partner level 1", "超级列表框5", 1, "组合框155", 3, 0x2d0, 1, 0);
    add("skill dual own level 3", "超级列表框5", 1, "组合框160", 4, 0x2d5, 1, 0);
    add("skill special", "超级列表框5", 1, "组合框161", 6, 0x226, 1, -1);
    // The race is stored counting from 1, so index 5 has to write 6, in two bytes.
    add("enemy race", "超级列表框2", 7, "组合框33", 5, 0x000, 2, 1);
    add("enemy model", "超级列表框2", 7, "组合框47", 9, 0x202, 4, -1);
    add("enemy pair 速", "超级列表框2", 7, "组合框51", 2, 0x2b3, 2, -1);
    add("enemy spell 4", "超级列表框2", 7, "组合框37", 12, 0x300, 4, -1);
    add("enemy spell 4 level", "超级列表框2", 7, "组合框41", 3, 0x307, 1, 0);
    add("enemy drop", "超级列表框2", 7, "组合框42", 100, 0x334, 4, -1);
    add("enemy corpse", "超级列表框2", 7, "组合框43", 120, 0x33c, 4, -1);
    add("enemy used spell", "超级列表框2", 7, "组合框44", 40, 0x340, 4, -1);
    add("enemy stolen", "超级列表框2", 7, "组合框45", 200, 0x348, 4, -1);
    add("combo range", "超级列表框6", 3, "组合框143", 5, 0x250, 1, 0);
    add("combo move", "超级列表框6", 3, "组合框175", 50, 0x038, 4, -1);
    add("combo 土 kind", "超级列表框6", 3, "组合框187", 3, 0x251 + 11, 1, 0);
    add("combo weapon 4", "超级列表框6", 3, "组合框166", 7, 0x03f, 1, 0);
    add("combo participant 4", "超级列表框6", 3, "组合框162", 3, 0x030, 4, -1);
  }
  void ChoiceBoxesWriteTheirFieldsOnly() {
    QFETCH(QString, list);
    QFETCH(int, row);
    QFETCH(QString, box);
    QFETCH(int, index);
    QFETCH(uint, offset);
    QFETCH(int, width);
    QFETCH(int, indexBase);
    Harness h;
    // The list's name picks the table, and a name that matches none of the first three falls
    // through to the combined attacks.
    const uint32_t record = list == QStringLiteral("超级列表框3")   ? Item(row)
                            : list == QStringLiteral("超级列表框5") ? Skill(row)
                            : list == QStringLiteral("超级列表框2") ? Enemy(row)
                                                                    : ComboAttack(row);
    const uint32_t field = record + offset;
    const QByteArray pattern(16, '\x5A');
    h.Poke(field - 4, pattern.constData(), 16);
    h.ClickRow(list.toUtf8().constData(), row);
    const QByteArray name = box.toUtf8();
    h.Choose(name.constData(), index);

    // With a negative base the expected value is read from the chosen entry itself, so those rows
    // check that the box's own value reaches the field, not that the value is the right one for
    // its label. Otherwise it is index plus base, such as 5 + 1 = 6 for the enemy race.
    const int32_t value =
        indexBase < 0 ? h.Combo(name.constData())->itemData(index).toInt() : index + indexBase;
    QByteArray expected = pattern;
    std::memcpy(expected.data() + 4, &value, static_cast<size_t>(width));
    QCOMPARE(h.Bytes(field - 4, 16).toHex(' '), expected.toHex(' '));
  }

  void ItemGroupsFollowTheType_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("weapon");
    QTest::addColumn<bool>("effects");
    QTest::addColumn<bool>("attributes");
    QTest::addColumn<bool>("recipe");
    QTest::newRow("武器") << int{kWeapon} << true << false << true << false;
    QTest::newRow("恢复") << int{kRecovery} << false << true << false << false;
    QTest::newRow("暗器") << int{kThrown} << false << true << false << false;
    QTest::newRow("防具") << int{kArmour} << false << false << true << false;
    // This type shows two groups at once, the attributes and the recipe, while the weapon type
    // pairs the attributes with its own group.
    QTest::newRow("尸块") << int{kCorpse} << false << false << true << true;
  }
  void ItemGroupsFollowTheType() {
    QFETCH(int, type);
    QFETCH(bool, weapon);
    QFETCH(bool, effects);
    QFETCH(bool, attributes);
    QFETCH(bool, recipe);
    Harness h;
    h.Put<uint8_t>(Item(5) + 0x264, static_cast<uint8_t>(type));
    // The kind byte is the same for each type, so the kind box being enabled for the weapon alone
    // has to come from the type byte before it.
    h.Put<uint8_t>(Item(5) + 0x265, 3);
    h.ClickRow("超级列表框3", 5);
    // isHidden tells whether the group itself was hidden. isVisible would be false for all four,
    // because the item page is not the current one after the harness has visited the later pages.
    QCOMPARE(!h.Find<QGroupBox>("分组框20")->isHidden(), weapon);
    QCOMPARE(!h.Find<QGroupBox>("分组框21")->isHidden(), effects);
    QCOMPARE(!h.Find<QGroupBox>("分组框32")->isHidden(), attributes);
    QCOMPARE(!h.Find<QGroupBox>("分组框41")->isHidden(), recipe);
    QCOMPARE(h.Combo("组合框57")->isEnabled(), weapon);
    QCOMPARE(h.Combo("组合框53")->currentIndex(), type - 1);
    if (weapon) {
      QCOMPARE(h.Combo("组合框57")->currentText(), QStringLiteral("杖"));
    }
  }

  // The special-effect box: its entries and their codes depend on the item's type; the
  // stored code selects an entry, a chosen entry stores its code.
  void SpecialEffectFollowsTheTypesCodes_data() {
    QTest::addColumn<int>("typeByte");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("entries");  // 0: the box is disabled
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("written");
    QTest::newRow("recovery: two effects") << 2 << 2 << 3 << 2 << 1 << 1;
    QTest::newRow("first type: fifteen") << 1 << 15 << 16 << 15 << 3 << 3;
    QTest::newRow("thrown: fifteen") << 3 << 7 << 16 << 7 << 0 << 0;
    // Entry n above 0 stands for code 21 + n: a stored 23 shows entry 2, and choosing entry 3
    // stores 24. Entry 0 is stored as 0.
    QTest::newRow("weapon: kind groups from 22") << 11 << 23 << 4 << 2 << 3 << 24;
    QTest::newRow("weapon: 0 is usual") << 11 << 0 << 4 << 0 << 1 << 22;
    // Here the codes start at 20, so entry n stands for 19 + n: 24 shows entry 5, and choosing
    // entry 1 stores 20.
    QTest::newRow("accessory: from 20") << 10 << 24 << 6 << 5 << 1 << 20;
    QTest::newRow("armour: one effect, 32") << 7 << 32 << 2 << 1 << 0 << 0;
    // Loading and choosing are not mirror images here: a stored 5 is shown as entry 1, but
    // choosing entry 1 writes 32.
    QTest::newRow("armour: any non-zero shows it") << 7 << 5 << 2 << 1 << 1 << 32;
    QTest::newRow("another type: disabled") << 4 << 9 << 0 << 0 << 0 << 9;
  }
  void SpecialEffectFollowsTheTypesCodes() {
    QFETCH(int, typeByte);
    QFETCH(int, stored);
    QFETCH(int, entries);
    QFETCH(int, shown);
    QFETCH(int, chosen);
    QFETCH(int, written);
    Harness h;
    h.Put<uint8_t>(Item(5) + 0x264, static_cast<uint8_t>(typeByte));
    h.Put<uint8_t>(Item(5) + 0x274, static_cast<uint8_t>(stored));
    h.ClickRow("超级列表框3", 5);
    QComboBox* special = h.Combo("组合框54");
    QCOMPARE(special->isEnabled(), entries > 0);
    // With a disabled box nothing is chosen, and the last check then proves that loading the row
    // left the stored 9 alone.
    if (entries > 0) {
      QCOMPARE(special->count(), entries);
      QCOMPARE(special->currentIndex(), shown);
      QCOMPARE(special->itemText(0), QStringLiteral("通常"));
      h.Choose("组合框54", chosen);
    }
    QCOMPARE(int{h.Get<uint8_t>(Item(5) + 0x274)}, written);
  }

  void WeaponRowsDecodeTheirMarkPairsAndWriteTheirChances() {
    Harness h;
    const uint32_t weapon = Item(7);
    h.Put<uint8_t>(weapon + 0x264, kWeapon);
    // Mark n is the byte at 0x29c + n and its chance the 16-bit value at 0x2bc + 2 * n. The 武 pair
    // is marks 5 and 6, at 0x2a1 and 0x2a2; read as one 16-bit number, a 1 in the second byte is
    // 256. The same rule puts mark 13, at 0x2a9, with the chance at 0x2d6.
    h.Put<uint8_t>(weapon + 0x2a2, 1);      // second mark of the 武 pair: lowered (256)
    h.Put<int16_t>(weapon + 0x2c8, 35);     // chance of slot 6
    h.Put<uint8_t>(weapon + 0x29c + 3, 1);  // 火毒
    h.Put<int16_t>(weapon + 0x2bc + 6, 12);
    h.Put<uint8_t>(weapon + 0x2a9 + 1, 1);  // 封
    h.Put<int16_t>(weapon + 0x2d6 + 2, 44);
    h.ClickRow("超级列表框3", 7);

    QCOMPARE(h.Combo("组合框67")->currentText(), QStringLiteral("降"));
    QCOMPARE(h.Edit("编辑框110")->text(), QStringLiteral("35"));
    QCOMPARE(h.Combo("组合框68")->currentText(), QStringLiteral("火毒"));
    QCOMPARE(h.Edit("编辑框109")->text(), QStringLiteral("12"));
    QCOMPARE(h.Combo("组合框72")->currentText(), QStringLiteral("封"));
    QCOMPARE(h.Edit("编辑框114")->text(), QStringLiteral("44"));

    // "升" stores 1 in the pair and resets its chance; then the typed chance goes to slot 5.
    h.Choose("组合框67", 1);
    // Reading both marks as one number also proves that the second mark, set at the start, was
    // cleared. A one-byte write would leave 0x0101 here.
    QCOMPARE(h.Get<int16_t>(weapon + 0x2a1), int16_t{1});
    QCOMPARE(h.Get<int16_t>(weapon + 0x2c6), int16_t{0});
    h.Type("编辑框110", QStringLiteral("27"));
    QCOMPARE(h.Get<int16_t>(weapon + 0x2c6), int16_t{27});

    // With "无" any typed chance clears both chances of the row with one 32-bit zero.
    h.Put<int16_t>(weapon + 0x2c8, 35);
    h.Choose("组合框67", 0);
    h.Type("编辑框110", QStringLiteral("80"));
    QCOMPARE(h.Get<uint32_t>(weapon + 0x2c6), 0u);
    QCOMPARE(h.Get<int16_t>(weapon + 0x2a1), int16_t{0});

    // "无" in the poison row clears all five marks and leaves the chances alone.
    h.Choose("组合框68", 5);
    QCOMPARE(h.Bytes(weapon + 0x29c, 5), QByteArray(5, '\0'));
    QCOMPARE(h.Get<int16_t>(weapon + 0x2bc + 6), int16_t{12});
    // Choosing a status marks it beside the marks already set.
    h.Choose("组合框72", 0);
    QCOMPARE(h.Get<uint8_t>(weapon + 0x2a9), uint8_t{1});
    QCOMPARE(h.Get<uint8_t>(weapon + 0x2aa), uint8_t{1});
    // Two statuses are marked now, and the typed chance goes to the one chosen last, entry 0 at
    // 0x2d6, not to 封 at 0x2d8.
    h.Type("编辑框114", QStringLiteral("9"));
    QCOMPARE(h.Get<int16_t>(weapon + 0x2d6), int16_t{9});
  }

  void ItemFieldsWriteTheirWidthsAndReadBack() {
    Harness h;
    const uint32_t item = Item(3);
    h.Put<uint8_t>(item + 0x264, kCorpse);
    h.Put<uint8_t>(item + 0x265, 0x77);
    h.Put<int32_t>(item + 0x30c, 2);
    h.ClickRow("超级列表框3", 3);
    QCOMPARE(h.Combo("组合框201")->currentText(), QStringLiteral("芷萝"));

    h.Type("编辑框95", QStringLiteral("40000"));
    // 40000 is 0x9C40, which fits the 16 bits but is above the signed maximum of 32767. The bits
    // are stored unchanged, and the reload at the end of this test shows them as 40000 - 65536 =
    // -25536.
    QCOMPARE(h.Get<uint16_t>(item + 0x284 + 6), uint16_t{0x9C40});
    h.Type("编辑框90", QStringLiteral("123456"));
    QCOMPARE(h.Get<int32_t>(item + 0x260), 123456);
    h.Choose("组合框53", 3);  // 古董: only the type byte changes
    QCOMPARE(h.Get<uint8_t>(item + 0x264), uint8_t{4});
    QCOMPARE(h.Get<uint8_t>(item + 0x265), uint8_t{0x77});
    h.Choose("组合框201", 0);
    // The first entry is stored as -1 in all 32 bits, not as index 0.
    QCOMPARE(h.Get<uint32_t>(item + 0x30c), 0xFFFFFFFFu);
    QCOMPARE(h.Combo("组合框201")->itemText(1), QStringLiteral("苏棠"));  // 沐川 owns nothing
    h.Choose("组合框81", 2);                                              // 武增解
    // These two bytes, at 0x2c6, are the same ones a weapon row uses for the chance of its slot 5.
    // What they mean depends on the item's type.
    QCOMPARE(h.Get<int16_t>(item + 0x2bc + 10), int16_t{2});

    // A flag box goes by the game's byte, not by its own check mark.
    h.Put<uint8_t>(item + 0x266 + 1, 3);
    h.Find<QCheckBox>("选择框38")->click();
    // The byte was changed after the row was loaded, so the box could not know of it. As the byte
    // is not 0, the click turns the flag off, and the box has to end unchecked even though a click
    // normally toggles it.
    QCOMPARE(h.Get<uint8_t>(item + 0x267), uint8_t{0});
    QVERIFY(!h.Find<QCheckBox>("选择框38")->isChecked());
    QCOMPARE(h.OffSounds(), 1);

    // Row 3 is already current, so the test leaves it and returns to make the values come from the
    // game's memory again.
    h.ClickRow("超级列表框3", 0);
    h.ClickRow("超级列表框3", 3);
    QCOMPARE(h.Edit("编辑框95")->text(), QStringLiteral("-25536"));
    QCOMPARE(h.Edit("编辑框90")->text(), QStringLiteral("123456"));
  }

  void SearchStepsThroughLaterRowsThenStartsAgainAtTheTop() {
    Harness h;
    QTreeWidget* list = h.List("超级列表框3");
    auto* text = h.Find<QLineEdit>("编辑框1001");
    const QString name = list->topLevelItem(1)->text(0);
    // The search matches any part of a name, so one character can fit several rows. The test
    // therefore checks what the found row contains and does not insist on row 1.
    text->setText(name.right(1));
    h.Click("超级按钮1001");
    const int first = list->indexOfTopLevelItem(list->currentItem());
    QVERIFY(first >= 1);
    QVERIFY(list->topLevelItem(first)->text(0).contains(name.right(1)));
    // The found row is loaded, as a click on it would.
    QCOMPARE(h.Find<QLineEdit>("编辑框115")->text(), QString::number(Item(first), 16).toUpper());

    // Searching for the first row's name from row 1 on finds no later row: row 0 again.
    text->setText(list->topLevelItem(0)->text(0));
    h.ClickRow("超级列表框3", 1);
    h.Click("超级按钮1001");
    QCOMPARE(list->indexOfTopLevelItem(list->currentItem()), 0);
  }

  void LoadingARecordOfAnyTableWritesNothing() {
    Harness h;
    // Records whose texts are longer than the editors keep, with bytes after them.
    const QString longText(120, QChar(0x4E00));  // 240 bytes
    // The seeded texts exceed what typing would store: 480 bytes against 450 here, 240 against 192
    // for the item description, and 50 against 30 for the item name. A load that passed its text
    // back through the editor's cut would therefore change the record.
    const QString longEnemyText(240, QChar(0x4E00));
    h.Put<uint8_t>(Item(4) + 0x264, kWeapon);
    h.PutText(Item(4) + 4, QString(25, QChar(0x4E00)));
    h.PutText(Item(4) + 0x60, longText);
    h.Put<int16_t>(Item(4) + 0x284, -5);
    h.PutText(Skill(6), QStringLiteral("很长很长的技能名称"));
    h.PutText(Skill(6) + 0x20, longText);
    h.PutText(Enemy(8) + 0x254, QString(20, QChar(0x4E00)));
    h.PutText(Enemy(8) + 2, longEnemyText);
    h.PutText(ComboAttack(2), QStringLiteral("   很长很长很长的合击名称   "));
    h.Put<int16_t>(ComboAttack(2) + 0x25e, 300);
    // The snapshot and the cleared transfer list both come after the seeding, so only what the
    // four row clicks do is measured.
    const QByteArray before = h.Bytes(kTablesRegion, kTablesRegionSize);
    h.fakes.memory->ClearTransfers();

    h.ClickRow("超级列表框3", 4);
    h.ClickRow("超级列表框5", 6);
    h.ClickRow("超级列表框2", 8);
    h.ClickRow("超级列表框6", 2);

    // The two checks complement each other: the count catches a write that puts back the same
    // bytes, which the comparison with the snapshot cannot see.
    QCOMPARE(h.Writes(), 0);
    QVERIFY(h.Bytes(kTablesRegion, kTablesRegionSize) == before);
    // All 25 characters are shown although typing the same name would keep only 15: the limit
    // applies when a name is stored, not when it is loaded.
    QCOMPARE(h.Edit("编辑框82")->text(), QString(25, QChar(0x4E00)));
    QCOMPARE(h.Find<QPlainTextEdit>("编辑框89")->toPlainText(), longText);
    QCOMPARE(h.Edit("编辑框147")->text(), QStringLiteral("300"));
    QCOMPARE(h.OnSounds(), 4);
  }

  // Tab into a name list makes its first row current without selecting it: no record is
  // loaded until the player selects one, and a typed skill name needs a selected row.
  void OnlyASelectedRowLoadsARecordOrTakesAName() {
    Harness h;
    h.window.activateWindow();
    // A widget gets the keyboard focus only in an active window, so the focus checks below depend
    // on this wait.
    QVERIFY(QTest::qWaitForWindowActive(&h.window));
    const struct {
      int page;
      const char* list;
      const char* addressBox;
      uint32_t firstRecord;
    } tables[] = {{kItemParamsPage, "超级列表框3", "编辑框115", Item(0)},
                  {kSkillParamsPage, "超级列表框5", "编辑框1003", Skill(0)},
                  {kEnemyParamsPage, "超级列表框2", "编辑框116", Enemy(0)},
                  {kComboParamsPage, "超级列表框6", "编辑框1009", ComboAttack(0)}};
    for (const auto& table : tables) {
      h.window.pages().setCurrentIndex(table.page);
      QTreeWidget* list = h.List(table.list);
      QVERIFY(QTest::qWaitForWindowExposed(list));
      QCoreApplication::processEvents();  // the page's layout gives the list its height
      // The count is taken afresh for each table, because the tables before it have already played
      // their load sounds.
      const int sounds = h.OnSounds();
      list->setFocus(Qt::TabFocusReason);
      QVERIFY(list->hasFocus());
      QCOMPARE(list->currentIndex().row(), 0);
      QVERIFY(!list->selectionModel()->hasSelection());
      QCOMPARE(h.OnSounds(), sounds);
      QVERIFY(h.Find<QLineEdit>(table.addressBox)->text().isEmpty());

      const QRect firstRow = list->visualItemRect(list->topLevelItem(0));
      QVERIFY(firstRow.isValid());
      // An item view receives its mouse events through the viewport, and visualItemRect is in the
      // viewport's coordinates. Row 0 is already current here, so the load has to follow from the
      // selection and not from a change of the current row.
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, firstRow.center());
      QCOMPARE(h.OnSounds(), sounds + 1);
      // The address box holds plain hexadecimal text without a prefix, so it is parsed in base 16;
      // for the first item row it is 9D8ED0.
      QCOMPARE(h.Find<QLineEdit>(table.addressBox)->text().toUInt(nullptr, 16), table.firstRecord);
    }

    QTreeWidget* skills = h.List("超级列表框5");
    h.ClickRow("超级列表框5", 4);
    const QString listed = skills->topLevelItem(4)->text(0);
    // Twelve bytes cover the longest stored skill name, 10 bytes, and its two closing zeros.
    const QByteArray before = h.Bytes(Skill(4), 12);
    skills->clearSelection();  // the current row stays on row 4
    h.Type("编辑框119", QStringLiteral("新名"));
    QCOMPARE(h.Bytes(Skill(4), 12), before);
    QCOMPARE(skills->topLevelItem(4)->text(0), listed);
  }

  void SkillFieldsFollowTheirEncodings() {
    Harness h;
    const uint32_t skill = Skill(2);
    h.Put<int32_t>(skill - 0x1c, 1003);
    // The box goes by code, not by position: the stored 31 is carried by entry 12.
    h.Put<uint8_t>(skill + 0x226, 31);
    h.Put<uint8_t>(skill + 0x225, 3);
    h.Put<int32_t>(skill + 0x2b0, 1004);
    h.ClickRow("超级列表框5", 2);
    QCOMPARE(h.Find<QLineEdit>("编辑框117")->text(), QStringLiteral("1003"));
    QCOMPARE(h.Combo("组合框161")->currentIndex(), 12);
    QCOMPARE(h.Combo("组合框105")->currentIndex(), 3);
    QCOMPARE(h.Combo("组合框147")->currentData().toInt(), 1004);

    // A code no entry carries, and a next skill outside the catalogue, leave the boxes as
    // they were.
    h.Put<uint8_t>(Skill(3) + 0x226, 5);
    h.Put<int32_t>(Skill(3) + 0x2b0, 987654);
    // The boxes still hold row 2's entries after this load, so the checks below see 12 and 1004
    // again although row 3 stores 5 and 987654.
    h.ClickRow("超级列表框5", 3);
    QCOMPARE(h.Combo("组合框161")->currentIndex(), 12);
    QCOMPARE(h.Combo("组合框147")->currentData().toInt(), 1004);

    h.Choose("组合框105", 0);
    QCOMPARE(h.Get<uint8_t>(Skill(3) + 0x225), uint8_t{0});
    // The entry for no next skill is the last one, and it is stored as 0, not as its index.
    h.Choose("组合框147", h.Combo("组合框147")->count() - 1);  // "无"
    QCOMPARE(h.Combo("组合框147")->currentText(), QStringLiteral("无"));
    QCOMPARE(h.Get<int32_t>(Skill(3) + 0x2b0), 0);
    // 70000 needs more than 16 bits, so reading it back whole shows that the field is written as
    // 32 bits.
    h.Type("编辑框133", QStringLiteral("70000"));
    QCOMPARE(h.Get<int32_t>(Skill(3) + 0x290), 70000);
    h.Put<uint8_t>(Skill(3) + 0x222, 2);
    h.Find<QCheckBox>("选择框49")->click();
    QCOMPARE(h.Get<uint8_t>(Skill(3) + 0x222), uint8_t{0});
    QVERIFY(!h.Find<QCheckBox>("选择框49")->isChecked());
  }

  void SkillTextsAreCutAndEndedAsTheGameExpects() {
    Harness h;
    // The bytes from offset 10 on are made non-zero first, so the two zeros expected after a
    // 10-byte name can only come from the edit.
    h.Put<uint32_t>(Skill(4) + 10, 0x41414141);
    h.ClickRow("超级列表框5", 4);
    h.Type("编辑框119", QStringLiteral("七个汉字的名字"));  // 14 bytes
    QCOMPARE(h.Bytes(Skill(4), 12), Gbk(QStringLiteral("七个汉字的")) + QByteArray(2, '\0'));
    QCOMPARE(h.List("超级列表框5")->topLevelItem(4)->text(0), QStringLiteral("七个汉字的"));

    auto* description = h.Find<QPlainTextEdit>("编辑框120");
    description->setFocus();
    // No Return follows and the focus stays, so the text has to be stored as it changes. Of the
    // 200 bytes 108 are kept, 54 whole characters, and the NUL and 0xA0 bring the total to 110.
    CommitText(description, QString(100, QChar(0x4E00)));
    QCOMPARE(h.Bytes(Skill(4) + 0x20, 110),
             Gbk(QString(54, QChar(0x4E00))) + QByteArray(1, '\0') + QByteArray(1, '\xA0'));
  }

  // The long texts: each is cut to its field, ended as that table ends it, and the enemy's
  // fields are cleared first (456 bytes for the description, 24 for the name).
  void DescriptionsAndNamesAreClearedCutAndEnded() {
    Harness h;
    // The two kinds of text box have no common selectAll, so the box is cast to whichever it is.
    // No Return is sent, so the checks below also prove that these boxes store on each text
    // change, the enemy's name among them.
    auto commit = [&h](const char* name, const QString& text) {
      auto* box = h.Find<QWidget>(name);
      box->setFocus();
      if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) {
        plain->selectAll();
      } else if (auto* line = qobject_cast<QLineEdit*>(box)) {
        line->selectAll();
      }
      CommitText(box, text);
    };
    // Item description: 192 bytes at most, spaces trimmed, NUL and 0xA0.
    h.ClickRow("超级列表框3", 2);
    commit("编辑框89", QString(100, QChar(0x4E00)));
    QCOMPARE(h.Bytes(Item(2) + 0x60, 194),
             Gbk(QString(96, QChar(0x4E00))) + QByteArray(1, '\0') + QByteArray(1, '\xA0'));
    // Only the ends are trimmed. The wide space between the words is a character like the others,
    // so 4 * 2 = 8 bytes come before the two end bytes.
    commit("编辑框89", QStringLiteral("  回复　精  "));
    QCOMPARE(h.Bytes(Item(2) + 0x60, 10),
             Gbk(QStringLiteral("回复　精")) + QByteArray(1, '\0') + QByteArray(1, '\xA0'));

    // Enemy description: 456 bytes cleared, at most 450 written, NUL and 0xA0.
    const QByteArray old(460, 'A');
    h.Poke(Enemy(7) + 2, old.constData(), static_cast<size_t>(old.size()));
    h.ClickRow("超级列表框2", 7);
    commit("编辑框65", QStringLiteral("说明"));
    QCOMPARE(h.Bytes(Enemy(7) + 2, 460), Gbk(QStringLiteral("说明")) + QByteArray(1, '\0') +
                                             QByteArray(1, '\xA0') + QByteArray(450, '\0') +
                                             QByteArray(4, 'A'));
    // 460 bytes are cut to 450, which is 225 whole characters. With the two end bytes that is 452,
    // still inside the 456 cleared.
    commit("编辑框65", QString(230, QChar(0x4E00)));
    QCOMPARE(h.Bytes(Enemy(7) + 2, 452),
             Gbk(QString(225, QChar(0x4E00))) + QByteArray(1, '\0') + QByteArray(1, '\xA0'));
    // A name of 28 bytes takes 30, past the 24 cleared.
    commit("编辑框79", QString(15, QChar(0x4E00)));
    QCOMPARE(h.Bytes(Enemy(7) + 0x254, 30),
             Gbk(QString(14, QChar(0x4E00))) + QByteArray(1, '\0') + QByteArray(1, '\xA0'));

    // Combined-attack description: 100 bytes at most, trimmed, two zeros; the old text's
    // bytes after them stay.
    const QByteArray oldCombo(120, 'B');
    h.Poke(ComboAttack(3) + 0x50, oldCombo.constData(), static_cast<size_t>(oldCombo.size()));
    h.ClickRow("超级列表框6", 3);
    commit("编辑框145", QStringLiteral("  合击说明  "));
    QCOMPARE(h.Bytes(ComboAttack(3) + 0x50, 12),
             Gbk(QStringLiteral("合击说明")) + QByteArray(2, '\0') + QByteArray(2, 'B'));
  }

  // The list reloads read the names from the game: 159 skills (one fewer than the
  // catalogue's rows), 131 enemies.
  void NameReloadsReadTheGamesRows() {
    Harness h;
    // The last row of each table is seeded before the buttons are pressed, so a reload that stops
    // one row early, or keeps the catalogue's names, fails.
    h.PutText(Skill(158), QStringLiteral("最后技能"));
    h.PutText(Enemy(130) + 0x254, QStringLiteral("末敌"));
    h.Click("超级按钮52");
    // The reload changes the number of rows: the list was filled with 160 on the first visit and
    // has 159 from here on.
    QCOMPARE(h.List("超级列表框5")->topLevelItemCount(), 159);
    QCOMPARE(h.List("超级列表框5")->topLevelItem(158)->text(0), QStringLiteral("最后技能"));
    h.Click("超级按钮50");
    QCOMPARE(h.List("超级列表框2")->topLevelItemCount(), 131);
    QCOMPARE(h.List("超级列表框2")->topLevelItem(130)->text(0), QStringLiteral("末敌"));
  }

  // The corpse box looks for the item among the catalogue's first 409 rows only (the corpse
  // materials); an item further down leaves the box as it was.
  void CorpseItemIsSearchedInTheFirst409Rows() {
    Harness h;
    QComboBox* corpse = h.Combo("组合框43");
    const int inside = h.context.catalogues.Id(Catalogue::Items, 408);
    const int beyond = h.context.catalogues.Id(Catalogue::Items, 409);
    // The item at row 409 must not have an id that also occurs in an earlier row, or the search
    // would rightly find it there and the last check would mean nothing.
    QVERIFY(beyond != inside && h.context.catalogues.RowOfId(Catalogue::Items, beyond) == 409);
    h.Put<int32_t>(Enemy(6) + 0x33c, inside);
    h.Put<int32_t>(Enemy(7) + 0x33c, beyond);
    h.ClickRow("超级列表框2", 6);
    // Index 408 is the last of the 409 rows searched. It also gives the box a known entry for the
    // next row to leave in place.
    QCOMPARE(corpse->currentIndex(), 408);
    h.ClickRow("超级列表框2", 7);
    QCOMPARE(corpse->currentIndex(), 408);
  }

  void EnemyNamesRenameOnlyTheEnemyRows() {
    Harness h;
    QTreeWidget* list = h.List("超级列表框2");
    const QString memberRow = list->topLevelItem(3)->text(0);
    h.ClickRow("超级列表框2", 3);
    h.Type("编辑框79", QStringLiteral("新名"));
    // The length is given because a C string would end at the leading NUL and lose the 0xA0.
    QCOMPARE(h.Bytes(Enemy(3) + 0x254, 6), Gbk(QStringLiteral("新名")) + QByteArray("\0\xA0", 2));
    // The name does reach the game's record, but the list keeps its own label for this row. Row 5
    // below gets the new name in both places.
    QCOMPARE(list->topLevelItem(3)->text(0), memberRow);

    h.Put<uint32_t>(Enemy(5) + 0x254 + 20, 0x42424242);
    h.ClickRow("超级列表框2", 5);
    h.Type("编辑框79", QStringLiteral("狼"));
    QCOMPARE(list->topLevelItem(5)->text(0), QStringLiteral("狼"));
    // The old name's bytes are cleared up to 24 bytes.
    QCOMPARE(h.Get<uint32_t>(Enemy(5) + 0x254 + 20), 0u);
  }

  void EnemyStatusesAndPairsFollowTheirEncodings() {
    Harness h;
    const uint32_t enemy = Enemy(9);
    // The ten statuses are one byte each from 0x2b5. The pairs below are two flags read as one
    // 16-bit number: 1 is the first flag, 256 the second and 257 both. No entry stands for both,
    // so that box ends with index -1.
    h.Put<uint8_t>(enemy + 0x2b5, 1);    // 定
    h.Put<int16_t>(enemy + 0x2ad, 257);  // both 武 flags
    h.Put<int16_t>(enemy + 0x2af, 256);  // 防降
    h.Put<uint8_t>(enemy + 0x2c1, 2);
    h.ClickRow("超级列表框2", 9);
    QCOMPARE(h.Combo("组合框48")->currentIndex(), -1);
    QCOMPARE(h.Combo("组合框49")->currentText(), QStringLiteral("防降"));
    QCOMPARE(h.Combo("组合框52")->currentText(), QStringLiteral("定"));
    // The stored 2 is not shown as a check mark, yet it counts as set when the box is clicked: the
    // click below writes 0 and plays the off sound.
    QVERIFY(!h.Find<QCheckBox>("选择框36")->isChecked());

    h.Choose("组合框52", 1);  // 封: 定 stays
    QCOMPARE(h.Get<uint8_t>(enemy + 0x2b5), uint8_t{1});
    QCOMPARE(h.Get<uint8_t>(enemy + 0x2b6), uint8_t{1});
    h.ClickRow("超级列表框2", 8);
    h.ClickRow("超级列表框2", 9);
    // Both 定 and 封 are marked now, and the box can show only one, so a reload shows the first in
    // record order, not the one chosen last.
    QCOMPARE(h.Combo("组合框52")->currentText(), QStringLiteral("定"));
    // Entry 10 follows the ten statuses, 0 to 9, and clears all ten bytes at once. It is the only
    // choice here that removes marks already set.
    h.Choose("组合框52", 10);
    QCOMPARE(h.Bytes(enemy + 0x2b5, 10), QByteArray(10, '\0'));

    const int offBefore = h.OffSounds();
    h.Find<QCheckBox>("选择框36")->click();
    QCOMPARE(h.Get<uint8_t>(enemy + 0x2c1), uint8_t{0});
    QCOMPARE(h.OffSounds(), offBefore + 1);

    h.Choose("组合框46", 4);
    QCOMPARE(h.Get<int32_t>(enemy + 0x2e8), 904);
    h.Type("编辑框88", QStringLiteral("70000"));
    // The field has 16 bits, so 70000 is cut to 70000 - 65536 = 4464.
    QCOMPARE(h.Get<int16_t>(enemy + 0x34e), int16_t{70000 - 65536});
  }

  void ComboAttackParticipantsPositionsAndStates() {
    Harness h;
    const uint32_t attack = ComboAttack(1);
    h.Put<int32_t>(attack + 0x28, 102);
    // A state field holds its entry's index, from 0 to 27, and -1 for none. The box shows none as
    // entry 28, so choosing 28 below has to write 0xFFFFFFFF while 27 is stored as it is.
    h.Put<int32_t>(attack + 0x40, -1);
    h.Put<int32_t>(attack + 0x44, 13);
    const QString row = h.List("超级列表框6")->topLevelItem(1)->text(0);
    h.ClickRow("超级列表框6", 1);
    QCOMPARE(h.Combo("组合框145")->currentText(), QStringLiteral("墨崖"));
    QCOMPARE(h.Combo("组合框171")->currentText(), QStringLiteral("无"));
    QCOMPARE(h.Combo("组合框172")->currentText(), QStringLiteral("定"));

    h.Choose("组合框167", 3);
    QCOMPARE(h.Get<uint8_t>(attack + 0x34), uint8_t{3});
    h.Choose("组合框172", 28);
    QCOMPARE(h.Get<uint32_t>(attack + 0x44), 0xFFFFFFFFu);
    h.Choose("组合框173", 27);
    QCOMPARE(h.Get<int32_t>(attack + 0x48), 27);
    h.Choose("组合框144", 2);
    // A participant is stored as the entry's own value, 104 here, not as the index 2 that was
    // chosen.
    QCOMPARE(h.Get<int32_t>(attack + 0x24), 104);

    h.Type("编辑框144", QStringLiteral("   合击新名"));
    QCOMPARE(h.Bytes(attack, 10), Gbk(QStringLiteral("合击新名")) + QByteArray(2, '\0'));
    // Typing a name changes only the game's record. The list keeps the old text until the reload
    // button below reads the names again.
    QCOMPARE(h.List("超级列表框6")->topLevelItem(1)->text(0), row);

    h.ClickRow("超级列表框6", 0);
    h.ClickRow("超级列表框6", 1);
    QCOMPARE(h.Combo("组合框167")->currentText(), QStringLiteral("风"));
    h.Click("超级按钮54");
    QCOMPARE(h.List("超级列表框6")->topLevelItem(1)->text(0), QStringLiteral("合击新名"));
  }
};

}  // namespace vellmora

// The macro creates the application object that the widgets need and then runs the slots. The
// class is declared in a source file, so the moc output has to be included below it.
QTEST_MAIN(vellmora::GameTablesPagesTest)
#include "GameTablesPagesTest.moc"
