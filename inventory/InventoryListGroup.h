// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGroupBox>
#include <QPointer>

#include "data/catalogues/CatalogueLayout.h"

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vellmora {

class AppContext;
class ItemGrid;

// "物品读取●物品添加": the item or compendium list, the buttons that load the game's
// inventory, compendium or level-experience table into the item grid (moving the
// inventory and compendium into their relocation areas, where entries can be appended),
// adding the item or monster of a chosen list row, and the search through the list.
class InventoryListGroup final : public QGroupBox {
  Q_OBJECT

 public:
  InventoryListGroup(AppContext& context, QWidget* parent);

 private:
  void createWidgets();
  void connectWidgets();

  void ShowInventoryCounts();    // 现有物品数量修改
  void MoveAndListInventory();   // 物品添加
  void MoveAndListCompendium();  // 降妖谱
  void DeleteAllItems();         // 全删
  void ShowLevelExperience();    // 升级经验
  void HalveLevelExperience();   // 经验\2
  void SearchList();             // 搜索
  void OnListRowChanged();
  void AddItem(ItemGrid& grid, int row);
  void AddMonster(ItemGrid& grid, int row);

  // Refills the list with the catalogue's rows unless it already shows them.
  void ShowCatalogueInList(Catalogue which, int rows);
  void MarkListRow(int row, Catalogue which);
  ItemGrid* Grid();

  AppContext& context_;
  QTreeWidget* list_ = nullptr;
  QLineEdit* addCount_ = nullptr;
  QLineEdit* searchText_ = nullptr;
  QPushButton* showCounts_ = nullptr;
  QPushButton* addItems_ = nullptr;
  QPushButton* deleteAll_ = nullptr;
  QPushButton* levelExperience_ = nullptr;
  QPushButton* halveExperience_ = nullptr;
  QPushButton* compendium_ = nullptr;
  QPushButton* search_ = nullptr;
  QPointer<ItemGrid> grid_;
};

}  // namespace vellmora
