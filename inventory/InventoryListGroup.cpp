// SPDX-License-Identifier: GPL-3.0-or-later
#include "inventory/InventoryListGroup.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <array>

#include "app/AppContext.h"
#include "app/ChosenRow.h"
#include "app/NumberEntry.h"
#include "core/GameObjects.h"
#include "inventory/GameArrays.h"
#include "inventory/InventoryShared.h"
#include "inventory/ItemGrid.h"

namespace vellmora {

namespace {

// Loads the game's arrays and experience table into an item grid found elsewhere in the window,
// and appends to the arrays when a row of this group's list is chosen. The button handlers set the
// grid's mode, and OnListRowChanged uses that mode to pick AddItem, AddMonster or neither. Two
// kinds of index are in play: a list row is also the catalogue row, while a grid row is tied to an
// array entry and may have a different number. The id to append is stored with each list row under
// kItemValueRole.
constexpr int kItemValueRole = Qt::UserRole;

QPushButton* AddButton(QWidget* parent, const char* objectName, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  // The object names contain Chinese characters, so the bytes have to be read as UTF-8.
  button->setObjectName(QString::fromUtf8(objectName));
  return button;
}

// A count as the game keeps it: the low 32 bits of the number typed.
int32_t EnteredCount(const QString& text) {
  // Going through uint32_t keeps the low 32 bits: 4294967295 from EnteredInteger is stored as -1.
  return static_cast<int32_t>(static_cast<uint32_t>(EnteredInteger(text)));
}

}  // namespace

InventoryListGroup::InventoryListGroup(AppContext& context, QWidget* parent)
    : QGroupBox(parent), context_(context) {
  // This has to come first, because connectWidgets uses the pointers it fills.
  createWidgets();
  connectWidgets();
}

void InventoryListGroup::createWidgets() {
  // As wide as the list and its buttons; the story group beside it takes the rest.
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
  auto* column = new QVBoxLayout(this);
  column->setSpacing(4);

  auto* searchRow = new QHBoxLayout;
  searchText_ = new QLineEdit(QStringLiteral("物品名称"), this);
  searchText_->setObjectName(QStringLiteral("编辑框1000"));
  search_ = AddButton(this, "超级按钮1000", QStringLiteral("搜索"));
  searchRow->addWidget(searchText_);
  searchRow->addWidget(search_);
  column->addLayout(searchRow);

  list_ = new QTreeWidget(this);
  list_->setObjectName(QStringLiteral("超级列表框1"));
  list_->setColumnCount(1);
  list_->setHeaderHidden(true);
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setMinimumSize(220, 360);
  column->addWidget(list_, 1);

  auto* countRow = new QHBoxLayout;
  countRow->addWidget(new QLabel(QStringLiteral("添加数量"), this));
  addCount_ = new QLineEdit(QStringLiteral("1"), this);
  addCount_->setObjectName(QStringLiteral("编辑框238"));
  addCount_->setMaximumWidth(60);
  countRow->addWidget(addCount_);
  countRow->addStretch();
  column->addLayout(countRow);

  showCounts_ = AddButton(this, "超级按钮30", QStringLiteral("现有物品数量修改"));
  addItems_ = AddButton(this, "超级按钮31", QStringLiteral("物品添加"));
  compendium_ = AddButton(this, "超级按钮65", QStringLiteral("降妖谱"));
  deleteAll_ = AddButton(this, "超级按钮80", QStringLiteral("全删"));
  levelExperience_ = AddButton(this, "超级按钮55", QStringLiteral("升级经验"));
  halveExperience_ = AddButton(this, "超级按钮56", QStringLiteral("经验\\2"));
  auto* buttons = new QGridLayout;
  buttons->setHorizontalSpacing(6);
  buttons->setVerticalSpacing(4);
  const std::array<QPushButton*, 6> inOrder{showCounts_, addItems_,        compendium_,
                                            deleteAll_,  levelExperience_, halveExperience_};
  // Two buttons go on each grid row: index 3, deleteAll_, lands in row 1, column 1.
  for (size_t i = 0; i < inOrder.size(); ++i) {
    buttons->addWidget(inOrder[i], static_cast<int>(i) / 2, static_cast<int>(i) % 2);
  }
  buttons->setColumnStretch(0, 1);
  buttons->setColumnStretch(1, 1);
  column->addLayout(buttons);
}

void InventoryListGroup::connectWidgets() {
  connect(showCounts_, &QPushButton::clicked, this, &InventoryListGroup::ShowInventoryCounts);
  connect(addItems_, &QPushButton::clicked, this, &InventoryListGroup::MoveAndListInventory);
  connect(compendium_, &QPushButton::clicked, this, &InventoryListGroup::MoveAndListCompendium);
  connect(deleteAll_, &QPushButton::clicked, this, &InventoryListGroup::DeleteAllItems);
  connect(levelExperience_, &QPushButton::clicked, this, &InventoryListGroup::ShowLevelExperience);
  connect(halveExperience_, &QPushButton::clicked, this, &InventoryListGroup::HalveLevelExperience);
  connect(search_, &QPushButton::clicked, this, &InventoryListGroup::SearchList);
  connect(list_, &QTreeWidget::itemSelectionChanged, this, &InventoryListGroup::OnListRowChanged);
}

// Looks the grid up by object name on first use and caches it. The QPointer becomes null if the
// grid is destroyed, so the next call searches again. The result can be null, and callers test it
// before use.
ItemGrid* InventoryListGroup::Grid() {
  if (!grid_) {
    grid_ = FindInWindow<ItemGrid>(this, "高级表格1");
  }
  return grid_;
}

void InventoryListGroup::ShowCatalogueInList(Catalogue which, int rows) {
  // The row count alone tells which catalogue is on show, so kListedItems and kListedMonsters have
  // to differ for a switch between them to refill the list.
  if (list_->topLevelItemCount() == rows) {
    return;
  }
  // The callers have already set the new grid mode. Without the blocker, a selection lost in
  // clear() would run OnListRowChanged in the middle of the refill.
  const QSignalBlocker quiet(list_);
  list_->clear();
  QList<QTreeWidgetItem*> items;
  items.reserve(rows);
  for (int row = 0; row < rows; ++row) {
    auto* item = new QTreeWidgetItem({context_.catalogues.Name(which, row)});
    item->setData(0, kItemValueRole, context_.catalogues.Id(which, row));
    items << item;
  }
  // The items have no owner until this call, which hands them to the list.
  list_->addTopLevelItems(items);
}

// Builds the text from the catalogue name rather than from the row's current text, so marking a
// row twice does not pile up marks. A row outside the list is ignored.
void InventoryListGroup::MarkListRow(int row, Catalogue which) {
  if (QTreeWidgetItem* item = list_->topLevelItem(row)) {
    item->setText(0, MarkedText(context_.catalogues.Name(which, row)));
  }
}

// Shows the inventory where it lies, without moving it, so nothing is written to the game. The
// list is disabled because its rows add nothing in this mode. With no game attached the grid is
// set up but stays empty.
void InventoryListGroup::ShowInventoryCounts() {
  ItemGrid* grid = Grid();
  if (!grid) {
    return;
  }
  grid->SetMode(GridMode::InventoryCounts);
  grid->SetHeaderTexts(QStringLiteral("序号"), QStringLiteral("    物品名称"),
                       QStringLiteral("数量"));
  grid->ClearRows();
  grid->setEnabled(true);
  list_->setEnabled(false);
  if (context_.session.TargetPid > 0) {
    const GameArray inventory = Inventory(context_);
    const int count = inventory.Count();
    for (int entry = 0; entry < count; ++entry) {
      // Names come from the item catalogue whatever the list shows at the moment.
      const int row = context_.catalogues.RowOfId(Catalogue::Items,
                                                  inventory.ReadWord(entry, kInventoryIdWord));
      // Skipped entries still count in the entry number given to the grid: if entry 1 of 3 is not
      // listed, the grid rows stand for entries 0 and 2.
      if (row < 0 || row >= kListedItems) {
        continue;
      }
      const int gridRow = grid->AppendRow(entry, context_.catalogues.Name(Catalogue::Items, row));
      grid->SetCell(gridRow, ItemGrid::kValueColumn,
                    QString::number(inventory.ReadWord(entry, kInventoryCountWord)));
    }
  }
  context_.sounds.PlayOnSound();
}

void InventoryListGroup::MoveAndListInventory() {
  ItemGrid* grid = Grid();
  if (context_.session.TargetPid <= 0 || !grid) {
    return;
  }
  grid->SetMode(GridMode::InventoryAdd);
  grid->SetHeaderTexts(QStringLiteral("序号"), QStringLiteral("    物品名称"),
                       QStringLiteral("数量"));
  grid->ClearRows();
  grid->setEnabled(true);
  list_->setEnabled(true);
  // The list must hold the item catalogue before the loop below, since MarkListRow changes rows
  // that are already there.
  ShowCatalogueInList(Catalogue::Items, kListedItems);

  const GameArray inventory = Inventory(context_);
  // If the move fails the array stays where it was, and its entries are still listed below under
  // the note. After a successful move the empty text hides a note left from before.
  ShowCapacityNote(this, inventory.MoveToRelocationArea() ? QString() : InventoryFullText());
  const int count = inventory.Count();
  for (int entry = 0; entry < count; ++entry) {
    const int row =
        context_.catalogues.RowOfId(Catalogue::Items, inventory.ReadWord(entry, kInventoryIdWord));
    if (row < 0 || row >= kListedItems) {
      continue;
    }
    const int gridRow = grid->AppendRow(entry, context_.catalogues.Name(Catalogue::Items, row));
    grid->SetCell(gridRow, ItemGrid::kValueColumn,
                  QString::number(inventory.ReadWord(entry, kInventoryCountWord)));
    MarkListRow(row, Catalogue::Items);
  }
  context_.sounds.PlayOnSound();
}

// Follows the same steps as MoveAndListInventory with the monster catalogue. An entry here is a
// single id word, so the value column is not filled.
void InventoryListGroup::MoveAndListCompendium() {
  ItemGrid* grid = Grid();
  if (context_.session.TargetPid <= 0 || !grid) {
    return;
  }
  grid->SetMode(GridMode::Compendium);
  grid->SetHeaderTexts(QStringLiteral("序号"), QStringLiteral("    怪物名称"),
                       QStringLiteral("无"));
  grid->ClearRows();
  grid->setEnabled(true);
  list_->setEnabled(true);
  ShowCatalogueInList(Catalogue::Compendium, kListedMonsters);

  const GameArray compendium = Compendium(context_);
  ShowCapacityNote(this, compendium.MoveToRelocationArea() ? QString() : CompendiumFullText());
  const int count = compendium.Count();
  for (int entry = 0; entry < count; ++entry) {
    const int row =
        context_.catalogues.RowOfId(Catalogue::Compendium, compendium.ReadWord(entry, 0));
    if (row < 0 || row >= kListedMonsters) {
      continue;
    }
    grid->AppendRow(entry, context_.catalogues.Name(Catalogue::Compendium, row));
    MarkListRow(row, Catalogue::Compendium);
  }
  context_.sounds.PlayOnSound();
}

// Clear() rewrites the end pointer only. The next AddItem then finds a count of 0 and writes its
// entry at the start of the relocation area.
void InventoryListGroup::DeleteAllItems() {
  // Also without a game: the writes then fail harmlessly.
  Inventory(context_).Clear();
  if (ItemGrid* grid = Grid()) {
    grid->ClearRows();
  }
  context_.sounds.PlayOnSound();
}

// Does not change whether the list is enabled: a row chosen in this mode reaches neither add
// method and just plays the sound in OnListRowChanged.
void InventoryListGroup::ShowLevelExperience() {
  ItemGrid* grid = Grid();
  if (!grid) {
    return;
  }
  grid->SetMode(GridMode::LevelExperience);
  grid->SetHeaderTexts(QStringLiteral("序号"), QStringLiteral("     人物等级"),
                       QStringLiteral("经验"));
  grid->ClearRows();
  grid->setEnabled(true);
  const int32_t pid = context_.session.TargetPid;
  if (pid > 0) {
    // The table is a run of 4-byte integers indexed by level, so level 10 is read at table + 40.
    const uint32_t table = ExpTableAddr(context_.memory, context_.session);
    for (int level = 0; level < kLevelEntries; ++level) {
      const int row = grid->AppendRow(level, QStringLiteral("第%1级").arg(level));
      grid->SetCell(row, ItemGrid::kValueColumn,
                    QString::number(context_.memory.ReadInt32(pid, table + 4 * level)));
    }
  }
  context_.sounds.PlayOnSound();
}

void InventoryListGroup::HalveLevelExperience() {
  const int32_t pid = context_.session.TargetPid;
  if (pid > 0) {
    const uint32_t table = ExpTableAddr(context_.memory, context_.session);
    // Levels 0 to 98; the entry of level 99 (what reaching 100 takes) stays.
    for (int level = 0; level < kLevelEntries - 1; ++level) {
      const int32_t experience = context_.memory.ReadInt32(pid, table + 4 * level);
      // The division drops the remainder, so 101 becomes 50 and repeated halving stops at 1.
      // Entries of 1, 0 or less are not written at all.
      if (experience >= 2) {
        context_.memory.WriteInt32(pid, table + 4 * level, experience / 2);
      }
    }
  }
  // Reads the table back from the game, so the grid shows what is stored there now. It also plays
  // the sound, which is why this method plays none.
  ShowLevelExperience();
}

void InventoryListGroup::SearchList() {
  const QString wanted = searchText_->text();
  const int rows = list_->topLevelItemCount();
  // With row 5 chosen the search starts at row 6, so repeated clicks step from match to match. A
  // ChosenRow of -1 starts it at row 0.
  const int from = ChosenRow(*list_) + 1;
  QTreeWidgetItem* found = nullptr;
  // An empty search text is contained in every name, so each click then moves on by one row.
  for (int row = from; row < rows && !found; ++row) {
    // Whole characters are compared, so a match never starts inside a Chinese character.
    if (list_->topLevelItem(row)->text(0).contains(wanted)) {
      found = list_->topLevelItem(row);
    }
  }
  if (!found) {
    // Row 0 is taken whether it matches or not. In an empty list this gives null, hence the test
    // that follows.
    found = list_->topLevelItem(0);  // no further match: back to the top
  }
  if (found) {
    list_->scrollToItem(found);
    // A change of selection made here runs OnListRowChanged just as a click does. With a game
    // attached and the grid in one of the two add modes, finding a row therefore also tries to add
    // it.
    list_->setCurrentItem(found);
  }
  context_.sounds.PlayOnSound();
}

void InventoryListGroup::OnListRowChanged() {
  if (context_.session.TargetPid <= 0) {
    return;
  }
  const int row = ChosenRow(*list_);
  ItemGrid* grid = Grid();
  if (row >= 0 && grid) {
    if (grid->mode() == GridMode::InventoryAdd) {
      AddItem(*grid, row);
      return;
    }
    if (grid->mode() == GridMode::Compendium) {
      AddMonster(*grid, row);
      return;
    }
  }
  // Reached when no row is chosen, no grid is found or the mode is not an add mode. AddItem and
  // AddMonster play their own sound, as they may need the off sound instead.
  context_.sounds.PlayOnSound();
}

void InventoryListGroup::AddItem(ItemGrid& grid, int row) {
  const int32_t id = list_->topLevelItem(row)->data(0, kItemValueRole).toInt();
  const int32_t count = EnteredCount(addCount_->text());
  // The record is picked by catalogue row, not by id: row 3 points 3 * kItemParamRecordSize bytes
  // past the start of the table. This works because the list is filled in catalogue order.
  const auto paramRecord = static_cast<int32_t>(context_.session.addresses.ItemParamTableAddr +
                                                static_cast<uint32_t>(row) * kItemParamRecordSize);
  const std::array<int32_t, 3> entry{id, count, paramRecord};
  int at = -1;
  // Except when the result is Full, `at` receives an array entry index, which ties the grid row to
  // the entry in the game.
  switch (Inventory(context_).AppendEntry(entry, &at)) {
    case GameArray::Append::Added: {
      const int gridRow = grid.AppendRow(at, context_.catalogues.Name(Catalogue::Items, row));
      grid.SetCell(gridRow, ItemGrid::kValueColumn, QString::number(count));
      MarkListRow(row, Catalogue::Items);
      grid.PutCursor(gridRow, ItemGrid::kValueColumn);
      break;
    }
    case GameArray::Append::AlreadyHeld:
      // The count of an item already held is left alone; the cursor goes to its value cell
      // instead. RowOfEntry is needed because skipped entries shift the rows: with entry 0
      // unlisted, entry 1 is on grid row 0.
      grid.PutCursor(grid.RowOfEntry(at), ItemGrid::kValueColumn);
      break;
    case GameArray::Append::Full:
      ShowCapacityNote(this, InventoryFullText());
      context_.sounds.PlayOffSound();
      // Leaves before the on sound below, so a refused item is heard as such.
      return;
  }
  context_.sounds.PlayOnSound();
}

// Works like AddItem with a one-word entry. There is no count to edit, so the cursor goes to the
// name column both for a new monster and for one already held.
void InventoryListGroup::AddMonster(ItemGrid& grid, int row) {
  const std::array<int32_t, 1> entry{list_->topLevelItem(row)->data(0, kItemValueRole).toInt()};
  int at = -1;
  switch (Compendium(context_).AppendEntry(entry, &at)) {
    case GameArray::Append::Added: {
      const int gridRow = grid.AppendRow(at, context_.catalogues.Name(Catalogue::Compendium, row));
      MarkListRow(row, Catalogue::Compendium);
      grid.PutCursor(gridRow, ItemGrid::kNameColumn);
      break;
    }
    case GameArray::Append::AlreadyHeld:
      grid.PutCursor(grid.RowOfEntry(at), ItemGrid::kNameColumn);
      break;
    case GameArray::Append::Full:
      ShowCapacityNote(this, CompendiumFullText());
      context_.sounds.PlayOffSound();
      return;
  }
  context_.sounds.PlayOnSound();
}

}  // namespace vellmora
