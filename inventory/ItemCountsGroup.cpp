// SPDX-License-Identifier: GPL-3.0-or-later
#include "inventory/ItemCountsGroup.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>
#include <array>

#include "app/AppContext.h"
#include "app/NumberEntry.h"
#include "core/GameObjects.h"
#include "inventory/GameArrays.h"
#include "inventory/InventoryShared.h"
#include "inventory/ItemGrid.h"

namespace vellmora {

namespace {

constexpr int kItemValueRole = Qt::UserRole;
// The grid holds every listed item, or every monster, and the header row.
constexpr int kGridWithEveryItem = kListedItems + 1;
constexpr int kGridWithEveryMonster = kListedMonsters + 1;
// Where the cursor goes after the bulk item buttons.
constexpr int kRowAfterBulkAdd = 408;

QPushButton* AddButton(QWidget* parent, const char* objectName, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromUtf8(objectName));
  return button;
}

}  // namespace

ItemCountsGroup::ItemCountsGroup(AppContext& context, QWidget* parent)
    : QGroupBox(parent), context_(context) {
  createWidgets();
  connectWidgets();
}

void ItemCountsGroup::createWidgets() {
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
  auto* grid = new QGridLayout(this);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(4);

  grid_ = new ItemGrid(this);
  grid_->setMinimumSize(230, 360);
  grid->addWidget(grid_, 0, 0, 1, 2);

  capacityNote_ = new QLabel(this);
  capacityNote_->setObjectName(QStringLiteral("容量提示"));
  capacityNote_->setStyleSheet(QStringLiteral("color: #b00000"));
  capacityNote_->hide();
  grid->addWidget(capacityNote_, 1, 0, 1, 2);

  auto* countRow = new QHBoxLayout;
  countRow->addWidget(new QLabel(QStringLiteral("数量"), this));
  count_ = new QLineEdit(QStringLiteral("99"), this);
  count_->setObjectName(QStringLiteral("编辑框53"));
  count_->setMaximumWidth(60);
  countRow->addWidget(count_);
  countRow->addStretch();
  grid->addLayout(countRow, 2, 0, 1, 2);

  cursorRow_ = AddButton(this, "超级按钮32", QStringLiteral("选中＝99"));
  everyRow_ = AddButton(this, "超级按钮33", QStringLiteral("拥有＝99"));
  missingItems_ = AddButton(this, "超级按钮76", QStringLiteral("未得物品＝99"));
  everyItem_ = AddButton(this, "超级按钮78", QStringLiteral("全部物品＝99"));
  openCompendium_ = AddButton(this, "超级按钮77", QStringLiteral("降妖谱全开"));
  closeCompendium_ = AddButton(this, "超级按钮79", QStringLiteral("降妖谱全关"));
  const std::array<QPushButton*, 6> buttons{cursorRow_, everyRow_,       missingItems_,
                                            everyItem_, openCompendium_, closeCompendium_};
  for (size_t i = 0; i < buttons.size(); ++i) {
    grid->addWidget(buttons[i], 3 + static_cast<int>(i) / 2, static_cast<int>(i) % 2);
  }
  grid->setRowStretch(0, 1);
}

void ItemCountsGroup::connectWidgets() {
  connect(grid_, &ItemGrid::editingFinished, this, &ItemCountsGroup::OnCellEdited);
  connect(count_, &QLineEdit::textChanged, this, &ItemCountsGroup::ShowCountInCaptions);
  connect(cursorRow_, &QPushButton::clicked, this, &ItemCountsGroup::ApplyCountToCursorRow);
  connect(everyRow_, &QPushButton::clicked, this, &ItemCountsGroup::ApplyCountToEveryRow);
  connect(missingItems_, &QPushButton::clicked, this, [this] { AddEveryItem(false); });
  connect(everyItem_, &QPushButton::clicked, this, [this] { AddEveryItem(true); });
  connect(openCompendium_, &QPushButton::clicked, this, &ItemCountsGroup::OpenWholeCompendium);
  connect(closeCompendium_, &QPushButton::clicked, this, &ItemCountsGroup::CloseWholeCompendium);
}

int32_t ItemCountsGroup::Count() const {
  return static_cast<int32_t>(static_cast<uint32_t>(EnteredInteger(count_->text())));
}

QTreeWidget* ItemCountsGroup::List() const {
  return FindInWindow<QTreeWidget>(this, "超级列表框1");
}

void ItemCountsGroup::OnCellEdited() {
  const int32_t pid = context_.session.TargetPid;
  if (pid <= 0 || grid_->editColumn() != ItemGrid::kValueColumn) {
    return;
  }
  const int entry = grid_->EntryOfRow(grid_->editRow());
  if (entry < 0) {
    return;
  }
  const int64_t value = EnteredInteger(grid_->CellText(grid_->editRow(), ItemGrid::kValueColumn));
  switch (grid_->mode()) {
    case GridMode::LevelExperience:
      context_.memory.WriteInt32(
          pid, ExpTableAddr(context_.memory, context_.session) + 4 * static_cast<uint32_t>(entry),
          value);
      break;
    case GridMode::InventoryCounts:
    case GridMode::InventoryAdd: {
      const GameArray inventory = Inventory(context_);
      if (entry < inventory.Count()) {
        inventory.WriteWord(entry, kInventoryCountWord, value);
      }
      break;
    }
    case GridMode::None:
    case GridMode::Compendium:
      break;
  }
}

void ItemCountsGroup::ShowCountInCaptions(const QString& count) {
  cursorRow_->setText(QStringLiteral("选中＝") + count);
  everyRow_->setText(QStringLiteral("拥有＝") + count);
  missingItems_->setText(QStringLiteral("未得物品＝") + count);
  everyItem_->setText(QStringLiteral("全部物品＝") + count);
}

void ItemCountsGroup::ApplyCountToRows(int firstRow, int lastRow, int32_t count) {
  const int32_t pid = context_.session.TargetPid;
  const GridMode mode = grid_->mode();
  const bool inventoryShown = mode == GridMode::InventoryCounts || mode == GridMode::InventoryAdd;
  if (!inventoryShown && mode != GridMode::LevelExperience) {
    return;
  }
  const GameArray inventory = Inventory(context_);
  // Only entries the game holds now, counted once: a save loaded since the grid was filled
  // may have given the game a shorter inventory, and a row past its end is no entry.
  const int held = inventoryShown ? inventory.Count() : 0;
  const uint32_t levelTable = inventoryShown ? 0 : LevelTable2Addr(context_);
  for (int row = firstRow; row <= lastRow; ++row) {
    const int entry = grid_->EntryOfRow(row);
    if (entry < 0 || (inventoryShown && entry >= held)) {
      continue;
    }
    if (inventoryShown) {
      inventory.WriteWord(entry, kInventoryCountWord, count);
    } else {
      // The buttons keep the second level table; the grid's own edits the shown one.
      context_.memory.WriteInt32(pid, levelTable + 4 * static_cast<uint32_t>(entry), count);
    }
    grid_->SetCell(row, ItemGrid::kValueColumn, QString::number(count));
  }
}

void ItemCountsGroup::ApplyCountToCursorRow() {
  if (context_.session.TargetPid > 0 && grid_->CursorRow() >= 1) {
    ApplyCountToRows(grid_->CursorRow(), grid_->CursorRow(), Count());
  }
  context_.sounds.PlayOnSound();
}

void ItemCountsGroup::ApplyCountToEveryRow() {
  if (context_.session.TargetPid > 0) {
    ApplyCountToRows(1, grid_->GridRowCount() - 1, Count());
  }
  context_.sounds.PlayOnSound();
}

void ItemCountsGroup::AddEveryItem(bool alsoHeldItems) {
  auto* moveAndList = FindInWindow<QAbstractButton>(this, "超级按钮31");
  QTreeWidget* list = List();
  if (context_.session.TargetPid <= 0 || !moveAndList || !list) {
    return;
  }
  moveAndList->click();
  if (grid_->GridRowCount() != kGridWithEveryItem) {
    const int32_t count = Count();
    const GameArray inventory = Inventory(context_);
    BulkAppender appender(inventory);
    bool full = false;
    const int rows = std::min(kListedItems, list->topLevelItemCount());
    for (int row = 0; row < rows; ++row) {
      QTreeWidgetItem* listRow = list->topLevelItem(row);
      const QString name = context_.catalogues.Name(Catalogue::Items, row);
      const auto paramRecord =
          static_cast<int32_t>(context_.session.addresses.ItemParamTableAddr +
                               static_cast<uint32_t>(row) * kItemParamRecordSize);
      const std::array<int32_t, 3> entry{listRow->data(0, kItemValueRole).toInt(), count,
                                         paramRecord};
      int at = -1;
      switch (appender.AppendEntry(entry, &at)) {
        case GameArray::Append::Added: {
          const int gridRow = grid_->AppendRow(at, name);
          grid_->SetCell(gridRow, ItemGrid::kValueColumn, QString::number(count));
          listRow->setText(0, MarkedText(name));
          break;
        }
        case GameArray::Append::AlreadyHeld: {
          const int gridRow = grid_->RowOfEntry(at);
          if (alsoHeldItems) {
            inventory.WriteWord(at, kInventoryCountWord, count);
            grid_->SetCell(gridRow, ItemGrid::kValueColumn, QString::number(count));
          }
          grid_->PutCursor(gridRow, ItemGrid::kValueColumn);
          break;
        }
        case GameArray::Append::Full:
          full = true;  // items already held further down still get their count
          break;
      }
    }
    if (full) {
      ShowCapacityNote(this, InventoryFullText());
    }
  }
  grid_->PutCursor(std::min(kRowAfterBulkAdd, grid_->GridRowCount() - 1), ItemGrid::kValueColumn);
}

void ItemCountsGroup::OpenWholeCompendium() {
  auto* moveAndList = FindInWindow<QAbstractButton>(this, "超级按钮65");
  QTreeWidget* list = List();
  if (context_.session.TargetPid <= 0 || !moveAndList || !list) {
    return;
  }
  moveAndList->click();
  if (grid_->GridRowCount() == kGridWithEveryMonster) {
    return;
  }
  BulkAppender appender(Compendium(context_));
  const int rows = std::min(kListedMonsters, list->topLevelItemCount());
  for (int row = 0; row < rows; ++row) {
    QTreeWidgetItem* listRow = list->topLevelItem(row);
    const std::array<int32_t, 1> entry{listRow->data(0, kItemValueRole).toInt()};
    int at = -1;
    const GameArray::Append result = appender.AppendEntry(entry, &at);
    if (result == GameArray::Append::Full) {
      ShowCapacityNote(this, CompendiumFullText());
      break;
    }
    if (result == GameArray::Append::Added) {
      const QString name = context_.catalogues.Name(Catalogue::Compendium, row);
      const int gridRow = grid_->AppendRow(at, name);
      listRow->setText(0, MarkedText(name));
      grid_->PutCursor(gridRow, ItemGrid::kNameColumn);
    }
  }
}

void ItemCountsGroup::CloseWholeCompendium() {
  // Also without a game: the writes then fail harmlessly.
  Compendium(context_).Clear();
  grid_->ClearRows();
  context_.sounds.PlayOnSound();
}

}  // namespace vellmora
