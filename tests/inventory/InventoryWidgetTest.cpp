// SPDX-License-Identifier: GPL-3.0-or-later
// The inventory, item-count, story and world-map groups driven as a player would, against a
// fake game seeded with an inventory, a compendium, level tables, story progress and the
// world map's destinations.

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <QtTest>
#include <algorithm>
#include <bit>
#include <utility>
#include <vector>

#include "data/sounds/SoundClips.h"
#include "inventory/ItemGrid.h"
#include "inventory/StoryGroup.h"
#include "program/MainWindow.h"
#include "tests/fixtures/FakeGame.h"
#include "tests/fixtures/FakePlatform.h"
#include "tests/fixtures/WholeWindow.h"

namespace vellmora {

namespace {

constexpr uint32_t kInventory = 0xC10CC4;
constexpr uint32_t kCompendium = 0xC10CB4;
constexpr uint32_t kInventoryMove = 0x993000;
constexpr uint32_t kCompendiumMove = 0x994500;
constexpr uint32_t kItemParams = 0x9D8ED0;
constexpr uint32_t kBattleObject = 0x3000000;
constexpr uint32_t kLevelData = 0x3001000;
constexpr uint32_t kExpTable = kLevelData + 0x5b88;
constexpr uint32_t kLevelTable2 = kLevelData + 0x4ED0;
constexpr uint32_t kGameItems = 0x3010000;  // where the game keeps its own arrays
constexpr uint32_t kGameMonsters = 0x3011000;
constexpr uint32_t kStoryFlags = 0xF72BF0;
constexpr uint32_t kStoryBlock = 0x3012000;
constexpr uint32_t kWorldMap = 0xF79EE0;

// Rows of the item catalogue with their ids, and of the compendium.
constexpr std::pair<int, int32_t> kHerb{0, 1001};       // 止血草
constexpr std::pair<int, int32_t> kSalve{1, 1002};      // 金疮药
constexpr std::pair<int, int32_t> kBoneSalve{3, 1004};  // 续骨膏
constexpr std::pair<int, int32_t> kPearl{200, 4004};    // 夜明珠
constexpr std::pair<int, int32_t> kFan{500, 6040};      // 岚汐羽扇
constexpr int kListedItems = 501;
constexpr int kMonsters = 126;

uint32_t Slot(int slot) {
  return kStoryBlock + 4 + 0x18 * static_cast<uint32_t>(slot);
}

struct Harness {
  test::FakePlatform fakes;
  AppContext context{fakes.Create()};
  test::FakeGame game{*fakes.memory, *fakes.desktop};
  test::WholeWindow window{context};

  Harness() {
    game.Start();
    FakeProcessMemory& memory = *fakes.memory;
    memory.MapRegion(game.pid(), 0x977000, 0xD6000);  // parameter tables and relocation areas
    memory.MapRegion(game.pid(), 0xC01000, 0x49000);
    memory.MapRegion(game.pid(), 0xF6F000, 0x1F000);
    memory.MapRegion(game.pid(), kBattleObject, 0x20000);
    game.PokeU32(test::FakeGame::kBattleAddr, kBattleObject);
    game.PokeU32(kBattleObject + 0x10, kLevelData);
    game.PokeU32(kStoryFlags, kStoryBlock);
    SeedItems({});
    SeedMonsters({});
    emit window.attachTimer().ticked();
    Q_ASSERT(context.session.TargetPid == test::FakeGame::kPid);
    window.resize(1280, 800);
    window.show();
  }

  // The game's own inventory: (id, count) entries in its array.
  void SeedItems(const std::vector<std::pair<int32_t, int32_t>>& items) {
    uint32_t at = kGameItems;
    for (const auto& [id, count] : items) {
      PokeI32(at, id);
      PokeI32(at + 4, count);
      PokeI32(at + 8, 0x12345678);
      at += 12;
    }
    game.PokeU32(kInventory, kGameItems);
    game.PokeU32(kInventory + 4, at);
  }
  void SeedMonsters(const std::vector<int32_t>& ids) {
    uint32_t at = kGameMonsters;
    for (int32_t id : ids) {
      PokeI32(at, id);
      at += 4;
    }
    game.PokeU32(kCompendium, kGameMonsters);
    game.PokeU32(kCompendium + 4, at);
  }

  template <typename T>
  T* Find(const char* name) {
    T* control = window.findChild<T*>(QString::fromUtf8(name));
    Q_ASSERT_X(control, "Find", name);
    return control;
  }
  void Click(const char* name) { Find<QAbstractButton>(name)->click(); }
  ItemGrid* grid() { return Find<ItemGrid>("高级表格1"); }
  QTreeWidget* list() { return Find<QTreeWidget>("超级列表框1"); }
  // The player picks a row of the item list.
  void ChooseListRow(int row) { list()->setCurrentItem(list()->topLevelItem(row)); }
  QString ListText(int row) { return list()->topLevelItem(row)->text(0); }
  void SetText(const char* name, const QString& text) { Find<QLineEdit>(name)->setText(text); }

  void PokeI32(uint32_t address, int32_t value) {
    game.PokeU32(address, std::bit_cast<uint32_t>(value));
  }
  int32_t PeekI32(uint32_t address) { return std::bit_cast<int32_t>(game.PeekU32(address)); }
  int ItemCount() {
    return static_cast<int>((game.PeekU32(kInventory + 4) - game.PeekU32(kInventory)) / 12);
  }
  int32_t EntryWord(int entry, int word) {
    return PeekI32(game.PeekU32(kInventory) + 12 * entry + 4 * word);
  }
  std::vector<uint32_t> Writes() {
    std::vector<uint32_t> addresses;
    for (const auto& transfer : fakes.memory->transfers()) {
      if (transfer.write) {
        addresses.push_back(transfer.address);
      }
    }
    return addresses;
  }
  int OnSounds() { return fakes.sound->PlayCount(OnSoundClip()); }

  // The player double-clicks a grid cell, types, and presses Enter.
  void TypeIntoCell(int row, int column, const QString& text) {
    ItemGrid* g = grid();
    g->setCurrentCell(row - 1, column);
    g->edit(g->currentIndex());
    QLineEdit* line = nullptr;
    for (auto* editor : g->viewport()->findChildren<QLineEdit*>()) {
      if (!editor->isHidden()) {
        line = editor;  // the open one; closed editors are hidden until deleted
      }
    }
    Q_ASSERT(line);
    line->selectAll();
    QTest::keyClicks(line, text);
    QTest::keyClick(line, Qt::Key_Return);
    QCoreApplication::processEvents();
  }
};

}  // namespace

class InventoryWidgetTest : public QObject {
  Q_OBJECT

 private slots:
  // --- the inventory list ------------------------------------------------------------

  void emptyInventoryShowsHeaderOnlyAndTheFirstAddStartsTheRelocationArea() {
    Harness h;
    h.Click("超级按钮30");
    QCOMPARE(h.grid()->GridRowCount(), 1);
    QCOMPARE(static_cast<int>(h.grid()->mode()), static_cast<int>(GridMode::InventoryCounts));
    QVERIFY(!h.list()->isEnabled());

    h.Click("超级按钮31");
    QVERIFY(h.list()->isEnabled());
    // Tabbing into the list puts the cursor on its first row without choosing it.
    QFocusEvent tabbedIn(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(h.list(), &tabbedIn);
    QVERIFY(h.list()->currentItem() != nullptr);
    QCOMPARE(h.game.PeekU32(kInventory + 4), h.game.PeekU32(kInventory));
    h.SetText("编辑框238", QStringLiteral("5件"));
    h.ChooseListRow(kBoneSalve.first);

    QCOMPARE(h.game.PeekU32(kInventory), kInventoryMove);
    QCOMPARE(h.game.PeekU32(kInventory + 4), kInventoryMove + 12);
    QCOMPARE(h.PeekI32(kInventoryMove), kBoneSalve.second);
    QCOMPARE(h.PeekI32(kInventoryMove + 4), 5);
    QCOMPARE(h.game.PeekU32(kInventoryMove + 8), kItemParams + 3 * 0x320);
    QCOMPARE(h.grid()->GridRowCount(), 2);
    QCOMPARE(h.grid()->CellText(1, 0), QStringLiteral("1"));
    QCOMPARE(h.grid()->CellText(1, 1), QStringLiteral("续骨膏"));
    QCOMPARE(h.grid()->CellText(1, 2), QStringLiteral("5"));
    QCOMPARE(h.ListText(kBoneSalve.first), QStringLiteral("　√　续骨膏"));
    QCOMPARE(h.grid()->CursorRow(), 1);
    QCOMPARE(h.grid()->currentColumn(), 2);
  }

  void listingMovesTheInventoryAndAddingAHeldItemOnlyMovesTheCursor() {
    Harness h;
    h.SeedItems({{kHerb.second, 12}, {kPearl.second, 1}, {77777, 3}, {kSalve.second, 8}});
    h.Click("超级按钮31");
    // Moved unchanged, the game's array points at the relocation area.
    QCOMPARE(h.game.PeekU32(kInventory), kInventoryMove);
    QCOMPARE(h.ItemCount(), 4);
    QCOMPARE(h.EntryWord(2, 0), 77777);
    QCOMPARE(h.game.PeekU32(kInventoryMove + 3 * 12 + 8), 0x12345678u);
    // An id the catalogue does not know gets no row; the others keep their entry's number.
    QCOMPARE(h.grid()->GridRowCount(), 4);
    QCOMPARE(h.grid()->CellText(3, 0), QStringLiteral("4"));
    QCOMPARE(h.grid()->CellText(3, 1), QStringLiteral("金疮药"));
    QCOMPARE(h.ListText(kPearl.first), QStringLiteral("　√　夜明珠"));
    QCOMPARE(h.ListText(kBoneSalve.first), QStringLiteral("续骨膏"));

    h.fakes.memory->ClearTransfers();
    h.ChooseListRow(kSalve.first);
    QVERIFY(h.Writes().empty());
    QCOMPARE(h.grid()->CursorRow(), 3);
    QCOMPARE(h.ItemCount(), 4);

    // Editing the count of the row after the unknown entry writes that row's own entry.
    h.TypeIntoCell(3, ItemGrid::kValueColumn, QStringLiteral("40"));
    QCOMPARE(h.EntryWord(3, 1), 40);
    QCOMPARE(h.EntryWord(2, 1), 3);

    h.ChooseListRow(kFan.first);
    QCOMPARE(h.ItemCount(), 5);
    QCOMPARE(h.EntryWord(4, 0), kFan.second);
    QCOMPARE(h.EntryWord(4, 1), 1);  // 编辑框238 as designed
    QCOMPARE(h.grid()->CellText(4, 0), QStringLiteral("5"));
  }

  void anAddAfterTheGameRebuiltItsArrayMovesItBackFirst() {
    Harness h;
    h.SeedItems({{kHerb.second, 2}});
    h.Click("超级按钮31");
    // The game loads a save: its own array again, in its own place, longer than before.
    h.SeedItems({{kSalve.second, 4}, {kPearl.second, 6}});
    h.ChooseListRow(kFan.first);
    QCOMPARE(h.game.PeekU32(kInventory), kInventoryMove);
    QCOMPARE(h.ItemCount(), 3);
    QCOMPARE(h.EntryWord(0, 0), kSalve.second);
    QCOMPARE(h.EntryWord(1, 1), 6);
    QCOMPARE(h.EntryWord(2, 0), kFan.second);
    QCOMPARE(h.PeekI32(kGameItems + 2 * 12), 0);  // nothing past the game's own array
  }

  void anInventoryLongerThanTheAreaStaysWhereTheGameKeepsIt() {
    Harness h;
    std::vector<std::pair<int32_t, int32_t>> items;
    for (int32_t id = 0; id < 449; ++id) {
      items.emplace_back(50000 + id, 1);
    }
    h.SeedItems(items);
    h.fakes.memory->ClearTransfers();
    h.Click("超级按钮31");
    QVERIFY(h.Writes().empty());
    QCOMPARE(h.game.PeekU32(kInventory), kGameItems);
    QCOMPARE(h.Find<QLabel>("容量提示")->text(), QStringLiteral("物品栏已满：最多448种物品"));
    h.ChooseListRow(kHerb.first);
    QVERIFY(h.Writes().empty());
  }

  // An empty compendium: the first monster chosen starts the array in its relocation area.
  void addingToAnEmptyCompendium() {
    Harness h;
    h.SeedMonsters({});
    h.Click("超级按钮65");
    QCOMPARE(h.grid()->GridRowCount(), 1);
    h.ChooseListRow(1);  // 赤狐, id 102
    QCOMPARE(h.game.PeekU32(kCompendium), kCompendiumMove);
    QCOMPARE(h.game.PeekU32(kCompendium + 4), kCompendiumMove + 4);
    QCOMPARE(h.PeekI32(kCompendiumMove), 102);
    QCOMPARE(h.grid()->GridRowCount(), 2);
    QCOMPARE(h.grid()->CellText(1, 0), QStringLiteral("1"));
    QCOMPARE(h.grid()->CellText(1, 1), QStringLiteral("赤狐"));
    QCOMPARE(h.ListText(1), QStringLiteral("　√　赤狐"));
    QCOMPARE(h.grid()->CursorRow(), 1);
    QCOMPARE(h.grid()->currentColumn(), 1);
  }

  void switchingBetweenCompendiumAndItemsRefillsTheListAndItsMarks() {
    Harness h;
    h.SeedItems({{kHerb.second, 2}});
    h.SeedMonsters({101, 1001, 103});
    h.Click("超级按钮31");
    QCOMPARE(h.list()->topLevelItemCount(), kListedItems);
    QCOMPARE(h.ListText(kHerb.first), QStringLiteral("　√　止血草"));

    h.Click("超级按钮65");
    QCOMPARE(static_cast<int>(h.grid()->mode()), static_cast<int>(GridMode::Compendium));
    QCOMPARE(h.grid()->horizontalHeaderItem(1)->text(), QStringLiteral("    怪物名称"));
    QCOMPARE(h.list()->topLevelItemCount(), kMonsters);
    QCOMPARE(h.ListText(0), QStringLiteral("　√　野狼"));  // id 101
    QCOMPARE(h.ListText(1), QStringLiteral("赤狐"));
    QCOMPARE(h.grid()->GridRowCount(), 4);
    QCOMPARE(h.game.PeekU32(kCompendium), kCompendiumMove);
    QCOMPARE(h.game.PeekU32(kCompendium + 4), kCompendiumMove + 12);
    QCOMPARE(h.PeekI32(kCompendiumMove + 4), 1001);

    h.ChooseListRow(1);  // adds 赤狐, id 102
    QCOMPARE(h.PeekI32(kCompendiumMove + 12), 102);
    QCOMPARE(h.game.PeekU32(kCompendium + 4), kCompendiumMove + 16);
    QCOMPARE(h.grid()->CursorRow(), 4);
    QCOMPARE(h.grid()->currentColumn(), 1);

    h.Click("超级按钮31");
    QCOMPARE(h.list()->topLevelItemCount(), kListedItems);
    QCOMPARE(h.ListText(kHerb.first), QStringLiteral("　√　止血草"));
    QCOMPARE(h.ListText(kSalve.first), QStringLiteral("金疮药"));
  }

  void halvingLevelExperienceSkipsZeroOneAndTheLastEntry() {
    Harness h;
    const int32_t values[] = {0, 1, 2, 3, 501};
    for (int level = 0; level < 5; ++level) {
      h.PokeI32(kExpTable + 4 * level, values[level]);
    }
    h.PokeI32(kExpTable + 4 * 98, 700001);
    h.PokeI32(kExpTable + 4 * 99, 800000);
    h.PokeI32(kExpTable + 4 * 100, 900000);
    h.Click("超级按钮56");
    const int32_t halved[] = {0, 1, 1, 1, 250};
    for (int level = 0; level < 5; ++level) {
      QCOMPARE(h.PeekI32(kExpTable + 4 * level), halved[level]);
    }
    QCOMPARE(h.PeekI32(kExpTable + 4 * 98), 350000);
    QCOMPARE(h.PeekI32(kExpTable + 4 * 99), 800000);
    QCOMPARE(h.PeekI32(kExpTable + 4 * 100), 900000);
    // The grid shows the table as it is now.
    QCOMPARE(static_cast<int>(h.grid()->mode()), static_cast<int>(GridMode::LevelExperience));
    QCOMPARE(h.grid()->GridRowCount(), 101);
    QCOMPARE(h.grid()->CellText(5, 1), QStringLiteral("第4级"));
    QCOMPARE(h.grid()->CellText(5, 2), QStringLiteral("250"));
    QCOMPARE(h.grid()->CellText(100, 2), QStringLiteral("800000"));
  }

  void searchStepsThroughMatchesAndWrapsToTheTop() {
    Harness h;  // no grid mode: choosing rows adds nothing
    QVERIFY(h.list()->topLevelItemCount() == kListedItems);
    // "子" is also found byte-wise inside other names (鹤羽 at row 126 holds its GBK
    // bytes across two characters): only whole characters may match.
    h.SetText("编辑框1000", QStringLiteral("子"));
    std::vector<int> expected;
    for (int row = 0; row < kListedItems; ++row) {
      if (h.ListText(row).contains(QStringLiteral("子"))) {
        expected.push_back(row);
      }
    }
    QCOMPARE(expected, (std::vector<int>{39, 46, 83, 230, 444}));
    const auto current = [&] { return h.list()->indexOfTopLevelItem(h.list()->currentItem()); };
    for (int match : expected) {
      h.Click("超级按钮1000");
      QCOMPARE(current(), match);
    }
    h.Click("超级按钮1000");
    QCOMPARE(current(), 0);  // past the last match: back to the top
    h.Click("超级按钮1000");
    QCOMPARE(current(), expected.front() == 0 ? expected[1] : expected.front());

    h.SetText("编辑框1000", QStringLiteral("不存在的东西"));
    h.Click("超级按钮1000");
    QCOMPARE(current(), 0);
    QVERIFY(h.Writes().empty());
  }

  // --- the item grid -----------------------------------------------------------------

  void gridEditsWriteTheValueColumnOfTheShownTable_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("column");
    QTest::addColumn<uint>("address");  // 0: nothing may be written
    QTest::newRow("counts, value column") << "超级按钮30" << 2 << kGameItems + 2 * 12 + 4;
    QTest::newRow("counts, name column") << "超级按钮30" << 1 << 0u;
    QTest::newRow("adding, value column") << "超级按钮31" << 2 << kInventoryMove + 2 * 12 + 4;
    QTest::newRow("experience") << "超级按钮55" << 2 << kExpTable + 2 * 4;
    QTest::newRow("compendium") << "超级按钮65" << 2 << 0u;
  }
  void gridEditsWriteTheValueColumnOfTheShownTable() {
    QFETCH(QString, button);
    QFETCH(int, column);
    QFETCH(uint, address);
    Harness h;
    h.SeedItems({{kHerb.second, 1}, {kSalve.second, 2}, {kPearl.second, 3}, {kFan.second, 4}});
    h.SeedMonsters({101, 102, 103, 104});
    h.Click(button.toUtf8().constData());
    h.fakes.memory->ClearTransfers();
    h.fakes.sound->ClearPlays();
    h.TypeIntoCell(3, column, QStringLiteral("7"));
    if (address == 0) {
      QVERIFY(h.Writes().empty());
    } else {
      QCOMPARE(h.Writes(), std::vector<uint32_t>{address});
      QCOMPARE(h.PeekI32(address), 7);
    }
    QCOMPARE(h.fakes.sound->Plays().size(), size_t{0});
    // Enter went on to the cell below, open for editing.
    QTRY_VERIFY(h.grid()->isEditing());
    QCOMPARE(h.grid()->editRow(), 4);
    QCOMPARE(h.grid()->editColumn(), column);
  }

  void cursorRowButtonOnTheHeaderRowWritesNothing() {
    Harness h;
    h.SeedItems({{kHerb.second, 1}, {kSalve.second, 2}});
    h.Click("超级按钮30");
    h.grid()->setCurrentCell(-1, -1);
    h.fakes.memory->ClearTransfers();
    h.fakes.sound->ClearPlays();
    h.Click("超级按钮32");
    QVERIFY(h.Writes().empty());
    QCOMPARE(h.OnSounds(), 1);

    h.grid()->PutCursor(2, 1);
    h.SetText("编辑框53", QStringLiteral("45"));
    h.Click("超级按钮32");
    QCOMPARE(h.EntryWord(1, 1), 45);
    QCOMPARE(h.EntryWord(0, 1), 1);
    QCOMPARE(h.grid()->CellText(2, 2), QStringLiteral("45"));
  }

  void everyRowButtonWritesExactlyTheListedCounts() {
    Harness h;
    h.SeedItems({{1001, 1}, {1002, 2}, {1003, 3}, {1004, 4}, {1005, 5}});
    h.Click("超级按钮30");
    h.fakes.memory->ClearTransfers();
    h.Click("超级按钮33");
    std::vector<uint32_t> expected;
    for (int entry = 0; entry < 5; ++entry) {
      expected.push_back(kGameItems + 12 * entry + 4);
      QCOMPARE(h.EntryWord(entry, 1), 99);
      QCOMPARE(h.grid()->CellText(entry + 1, 2), QStringLiteral("99"));
    }
    QCOMPARE(h.Writes(), expected);

    // In the experience view the buttons keep the second level table.
    h.Click("超级按钮55");
    h.SetText("编辑框53", QStringLiteral("12"));
    h.Click("超级按钮33");
    QCOMPARE(h.PeekI32(kLevelTable2 + 4 * 99), 12);
    QCOMPARE(h.PeekI32(kExpTable + 4 * 99), 0);
  }

  // A save loaded after the grid was filled may leave the game a shorter inventory: the
  // buttons write only entries the game holds now, never past its array's end.
  void countButtonsWriteOnlyEntriesOfTheCurrentArray() {
    Harness h;
    h.SeedItems({{1001, 1}, {1002, 2}, {1003, 3}, {1004, 4}});
    h.Click("超级按钮30");
    h.SeedItems({{1001, 1}, {1002, 2}});  // the grid still lists four
    const int32_t pastTheEnd = h.PeekI32(kGameItems + 12 * 2 + 4);
    h.fakes.memory->ClearTransfers();
    h.Click("超级按钮33");
    QCOMPARE(h.Writes(), (std::vector<uint32_t>{kGameItems + 4, kGameItems + 12 + 4}));
    QCOMPARE(h.PeekI32(kGameItems + 12 * 2 + 4), pastTheEnd);
    h.grid()->PutCursor(4, 1);
    h.fakes.memory->ClearTransfers();
    h.Click("超级按钮32");
    QVERIFY(h.Writes().empty());

    // In the level-experience view the cursor row's entry of the second table.
    h.Click("超级按钮55");
    h.SetText("编辑框53", QStringLiteral("7"));
    h.grid()->PutCursor(3, 1);
    h.Click("超级按钮32");
    QCOMPARE(h.PeekI32(kLevelTable2 + 4 * 2), 7);
    QCOMPARE(h.PeekI32(kExpTable + 4 * 2), 0);
    QCOMPARE(h.grid()->CellText(3, 2), QStringLiteral("7"));
  }

  void countBoxIsEchoedInTheFourCaptions() {
    Harness h;
    h.SetText("编辑框53", QStringLiteral("50"));
    const std::pair<const char*, const char*> captions[] = {{"超级按钮32", "选中＝50"},
                                                            {"超级按钮33", "拥有＝50"},
                                                            {"超级按钮76", "未得物品＝50"},
                                                            {"超级按钮78", "全部物品＝50"}};
    for (const auto& [button, caption] : captions) {
      QCOMPARE(h.Find<QAbstractButton>(button)->text(), QString::fromUtf8(caption));
    }
  }

  void missingItemsStopAtTheRelocationAreaAndASecondRunAddsNothing() {
    Harness h;
    h.SeedItems({{kHerb.second, 12}, {kFan.second, 3}});
    const int32_t compendiumSentinel = 0x5EA1ED;
    h.PokeI32(kCompendiumMove, compendiumSentinel);
    auto* note = h.Find<QLabel>("容量提示");
    QVERIFY(note->isHidden());

    h.Click("超级按钮76");
    QCOMPARE(h.ItemCount(), 448);
    QCOMPARE(h.game.PeekU32(kInventory + 4), kCompendiumMove);
    QCOMPARE(h.PeekI32(kCompendiumMove), compendiumSentinel);
    QCOMPARE(h.EntryWord(0, 1), 12);  // held items keep their counts
    QCOMPARE(h.EntryWord(1, 1), 3);
    QCOMPARE(h.EntryWord(2, 0), 1002);  // then the catalogue in order
    QCOMPARE(h.EntryWord(2, 1), 99);
    QCOMPARE(h.game.PeekU32(kInventoryMove + 2 * 12 + 8), kItemParams + 1 * 0x320);
    QVERIFY(!note->isHidden());
    QCOMPARE(note->text(), QStringLiteral("物品栏已满：最多448种物品"));
    QCOMPARE(h.grid()->GridRowCount(), 449);

    h.fakes.memory->ClearTransfers();
    h.Click("超级按钮76");
    QCOMPARE(h.ItemCount(), 448);
    for (uint32_t address : h.Writes()) {
      QVERIFY(address == kInventory || address == kInventory + 4 ||
              (address >= kInventoryMove && address < kCompendiumMove));
    }

    // A single add at the limit does not write either, and says why.
    note->clear();
    h.fakes.memory->ClearTransfers();
    h.ChooseListRow(kListedItems - 2);
    QVERIFY(h.Writes().empty());
    QCOMPARE(note->text(), QStringLiteral("物品栏已满：最多448种物品"));
  }

  void everyItemButtonAlsoSetsTheHeldItemsCounts() {
    Harness h;
    // Fewer than the area holds: every catalogue item then fits.
    h.SeedItems({{kFan.second, 3}, {kHerb.second, 12}});
    h.Click("超级按钮31");
    h.Click("超级按钮80");  // 全删: empty again
    QCOMPARE(h.ItemCount(), 0);
    h.SeedItems({{kFan.second, 3}, {kHerb.second, 12}});
    h.Click("超级按钮78");
    QCOMPARE(h.ItemCount(), 448);
    for (int entry = 0; entry < 448; ++entry) {
      QCOMPARE(h.EntryWord(entry, 1), 99);
    }
    QCOMPARE(h.EntryWord(0, 0), kFan.second);
    QCOMPARE(h.grid()->CellText(1, 2), QStringLiteral("99"));
  }

  void compendiumOpensUpToItsCapacityAndClosesCompletely() {
    Harness h;
    h.SeedMonsters({102, 9999});  // 9999 is in no catalogue
    h.Click("超级按钮77");
    QCOMPARE(h.game.PeekU32(kCompendium), kCompendiumMove);
    QCOMPARE(h.game.PeekU32(kCompendium + 4), kCompendiumMove + 126 * 4);
    QCOMPARE(h.PeekI32(kCompendiumMove + 4), 9999);
    QCOMPARE(h.PeekI32(kCompendiumMove + 8), 101);
    QCOMPARE(h.Find<QLabel>("容量提示")->text(), QStringLiteral("降妖谱已满：最多126种怪物"));

    h.Click("超级按钮79");
    QCOMPARE(h.game.PeekU32(kCompendium + 4), kCompendiumMove);
    QCOMPARE(h.grid()->GridRowCount(), 1);
  }

  // --- story and world map -----------------------------------------------------------

  void findingTheMainStoryStep_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("selected");
    QTest::newRow("between two steps: the lower") << 10250 << 2;
    QTest::newRow("an exact step") << 10300 << 3;
    QTest::newRow("a step two rows share: the later") << 40800 << 40;
    QTest::newRow("past the last step") << 999999 << -1;
  }
  void findingTheMainStoryStep() {
    QFETCH(int, stored);
    QFETCH(int, selected);
    Harness h;
    h.PokeI32(Slot(0), stored);
    h.fakes.memory->ClearTransfers();
    h.Click("超级按钮66");
    QCOMPARE(h.Find<QListWidget>("选择列表框1")->currentRow(), selected);
    QVERIFY(h.Writes().empty());  // showing the step never writes it
  }

  // Tabbing into a list makes its first row current without selecting it: that is no choice,
  // and nothing is written. A click on that row afterwards is one, and writes.
  void aListWritesOnlyForARowThePlayerChose() {
    Harness h;
    h.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&h.window));
    h.PokeI32(Slot(0), 10300);
    h.Click("超级按钮31");  // list selections add items
    const auto tabInto = [](QAbstractItemView* list) {
      list->setFocus(Qt::TabFocusReason);
      QVERIFY(list->hasFocus());
      QCOMPARE(list->currentIndex().row(), 0);
      QVERIFY(!list->selectionModel()->hasSelection());
    };
    const auto clickFirstRow = [](QAbstractItemView* list) {
      const QModelIndex first = list->model()->index(0, 0);
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(first).center());
    };
    auto* mainStory = h.Find<QListWidget>("选择列表框1");
    auto* sideStories = h.Find<QListWidget>("选择列表框2");
    auto* stage = h.Find<QComboBox>("组合框189");
    auto* places = h.Find<QListWidget>("选择列表框3");
    auto* state = h.Find<QComboBox>("组合框196");
    h.fakes.memory->ClearTransfers();
    for (QAbstractItemView* list :
         std::initializer_list<QAbstractItemView*>{mainStory, sideStories, places, h.list()}) {
      tabInto(list);
    }
    // The commands for one story or one destination have none chosen either.
    emit stage->activated(1);
    state->setCurrentIndex(1);
    emit state->activated(1);
    QVERIFY(h.Writes().empty());
    QCOMPARE(h.PeekI32(Slot(0)), 10300);

    clickFirstRow(mainStory);
    QCOMPARE(h.PeekI32(Slot(0)), h.context.catalogues.Id(Catalogue::MainStory, 0));
    clickFirstRow(sideStories);
    QCOMPARE(stage->count(), sideStories->item(0)->data(Qt::UserRole).toInt() + 2);
    emit stage->activated(1);
    QCOMPARE(h.PeekI32(Slot(1)), 1);
    clickFirstRow(places);
    emit state->activated(1);
    QCOMPARE(h.PeekI32(kWorldMap), 1);
    clickFirstRow(h.list());
    QCOMPARE(h.ItemCount(), 1);
    QCOMPARE(h.PeekI32(kInventoryMove), h.list()->topLevelItem(0)->data(0, Qt::UserRole).toInt());
  }

  // Every click on a story or destination row is a choice, also on the row already chosen:
  // the stage chosen earlier is written again after the game moved on, once per click. A
  // click that selects another row writes once; a Ctrl+click that clears the selection, and
  // code that moves the row with the list's signals blocked, write nothing.
  void aClickOnTheChosenRowChoosesItAgain() {
    Harness h;
    auto* mainStory = h.Find<QListWidget>("选择列表框1");
    const auto click = [](QListWidget* list, int row, Qt::KeyboardModifiers modifiers = {}) {
      QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                        list->visualItemRect(list->item(row)).center());
    };
    const auto step = [&](int row) { return h.context.catalogues.Id(Catalogue::MainStory, row); };
    const auto mainStoryWrites = [&] {
      const std::vector<uint32_t> writes = h.Writes();
      return std::count(writes.begin(), writes.end(), Slot(0));
    };

    h.fakes.memory->ClearTransfers();
    int sounds = h.OnSounds();
    click(mainStory, 3);
    QCOMPARE(h.PeekI32(Slot(0)), step(3));
    QCOMPARE(mainStoryWrites(), 1);
    QCOMPARE(h.OnSounds(), ++sounds);

    h.PokeI32(Slot(0), step(5));  // the player played on
    for (int clicks = 1; clicks <= 2; ++clicks) {
      click(mainStory, 3);
      QCOMPARE(h.PeekI32(Slot(0)), step(3));
      QCOMPARE(mainStoryWrites(), 1 + clicks);
      QCOMPARE(h.OnSounds(), ++sounds);
    }
    click(mainStory, 4);
    QCOMPARE(h.PeekI32(Slot(0)), step(4));
    QCOMPARE(mainStoryWrites(), 4);

    h.PokeI32(Slot(0), step(5));
    click(mainStory, 4, Qt::ControlModifier);  // clears the selection
    QVERIFY(mainStory->selectedItems().isEmpty());
    QCOMPARE(h.PeekI32(Slot(0)), step(5));
    QCOMPARE(mainStoryWrites(), 4);
    h.Click("超级按钮66");  // shows the step the game is at: moves the row, writes nothing
    QCOMPARE(mainStoryWrites(), 4);

    // The side story and destination lists read the chosen row's state again.
    auto* sideStories = h.Find<QListWidget>("选择列表框2");
    auto* stage = h.Find<QComboBox>("组合框189");
    h.PokeI32(Slot(4), 2);
    click(sideStories, 3);
    QCOMPARE(stage->currentIndex(), 2);
    h.PokeI32(Slot(4), 3);
    click(sideStories, 3);
    QCOMPARE(stage->currentIndex(), 3);

    auto* places = h.Find<QListWidget>("选择列表框3");
    auto* state = h.Find<QComboBox>("组合框196");
    h.PokeI32(kWorldMap + 4 * 1, 1);
    click(places, 1);
    QCOMPARE(state->currentIndex(), 1);
    h.PokeI32(kWorldMap + 4 * 1, 2);
    click(places, 1);
    QCOMPARE(state->currentIndex(), 2);
  }

  // With no game, choosing a destination shows no state; a stored command index shows its
  // command item.
  void destinationStateBoxWithoutAGameAndForACommandIndex() {
    Harness h;
    auto* places = h.Find<QListWidget>("选择列表框3");
    auto* state = h.Find<QComboBox>("组合框196");
    h.PokeI32(kWorldMap + 4 * 3, 4);
    places->setCurrentRow(3);
    QCOMPARE(state->currentIndex(), 4);
    h.game.Stop();
    emit h.window.attachTimer().ticked();
    places->setCurrentRow(1);
    QCOMPARE(state->currentIndex(), -1);
  }

  void choosingAMainStoryStepWritesItsId() {
    Harness h;
    h.Find<QListWidget>("选择列表框1")->setCurrentRow(3);
    QCOMPARE(h.PeekI32(Slot(0)), 10300);
  }

  void sideStoryStagesAndTheExclusiveEndings() {
    Harness h;
    auto* stories = h.Find<QListWidget>("选择列表框2");
    auto* stage = h.Find<QComboBox>("组合框189");
    h.PokeI32(Slot(4), 7);  // story 3 (four stages) at a stage it does not have
    stories->setCurrentRow(3);
    QCOMPARE(stage->count(), 5);
    QCOMPARE(stage->itemText(0), QStringLiteral("未开启"));
    QCOMPARE(stage->itemText(4), QStringLiteral("进度4"));
    QCOMPARE(stage->currentIndex(), -1);
    stage->setCurrentIndex(2);
    emit stage->activated(2);
    QCOMPARE(h.PeekI32(Slot(4)), 2);

    h.PokeI32(Slot(1), -1);
    stories->setCurrentRow(0);
    QCOMPARE(stage->currentIndex(), 2);
    QCOMPARE(stage->itemText(2), StoryGroup::EndingText(0));

    stories->setCurrentRow(1);
    stage->setCurrentIndex(2);
    emit stage->activated(2);
    QCOMPARE(h.PeekI32(Slot(2)), -1);
    QCOMPARE(h.PeekI32(Slot(1)), 0);
    // And back: story 0's ending starts story 1 over.
    stories->setCurrentRow(0);
    stage->setCurrentIndex(2);
    emit stage->activated(2);
    QCOMPARE(h.PeekI32(Slot(1)), -1);
    QCOMPARE(h.PeekI32(Slot(2)), 0);
  }

  void destinationsShowTheirStateAndTheAllCommands() {
    Harness h;
    auto* places = h.Find<QListWidget>("选择列表框3");
    auto* state = h.Find<QComboBox>("组合框196");
    const QString firstName = places->item(0)->text();
    h.PokeI32(kWorldMap + 4 * 0, 1);
    h.PokeI32(kWorldMap + 4 * 1, 2);
    h.PokeI32(kWorldMap + 4 * 2, 7);

    // With no destination chosen, a single state writes nothing.
    h.fakes.memory->ClearTransfers();
    state->setCurrentIndex(1);
    emit state->activated(1);
    QVERIFY(h.Writes().empty());

    const QString thirdName = places->item(2)->text();
    places->setCurrentRow(1);
    QCOMPARE(state->currentIndex(), 2);
    QCOMPARE(places->item(0)->text(), firstName + QStringLiteral("　√"));
    QCOMPARE(places->item(1)->text().endsWith(QStringLiteral("　　√√")), true);
    QCOMPARE(places->item(2)->text(), thirdName);  // an unknown state keeps its text

    state->setCurrentIndex(5);
    emit state->activated(5);
    for (int d = 0; d < 15; ++d) {
      QCOMPARE(h.PeekI32(kWorldMap + 4 * d), 0);
    }
    QCOMPARE(places->item(0)->text(), firstName);
    state->setCurrentIndex(4);
    emit state->activated(4);
    QCOMPARE(h.PeekI32(kWorldMap + 4 * 14), 2);
  }
};

}  // namespace vellmora

QTEST_MAIN(vellmora::InventoryWidgetTest)
#include "InventoryWidgetTest.moc"
