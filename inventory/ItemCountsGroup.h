// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGroupBox>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace vellmora {

class AppContext;
class ItemGrid;

// "物品数量修改": the item grid, whose value cells write the game's counts or level
// experience as the player edits them, and the buttons that apply one count to the chosen
// row, to every row, to every missing item or to every item, and open or close the whole
// monster compendium.
class ItemCountsGroup final : public QGroupBox {
  Q_OBJECT

 public:
  ItemCountsGroup(AppContext& context, QWidget* parent);

 private:
  void createWidgets();
  void connectWidgets();

  void OnCellEdited();
  void ShowCountInCaptions(const QString& count);
  void ApplyCountToCursorRow();  // 选中＝N
  void ApplyCountToEveryRow();   // 拥有＝N
  // 未得物品＝N and, with `alsoHeldItems`, 全部物品＝N.
  void AddEveryItem(bool alsoHeldItems);
  void OpenWholeCompendium();   // 降妖谱全开
  void CloseWholeCompendium();  // 降妖谱全关
  // Writes N to what data rows `firstRow` to `lastRow` stand for, and shows it there.
  void ApplyCountToRows(int firstRow, int lastRow, int32_t count);
  int32_t Count() const;
  QTreeWidget* List() const;

  AppContext& context_;
  ItemGrid* grid_ = nullptr;
  QLineEdit* count_ = nullptr;
  QPushButton* cursorRow_ = nullptr;
  QPushButton* everyRow_ = nullptr;
  QPushButton* missingItems_ = nullptr;
  QPushButton* everyItem_ = nullptr;
  QPushButton* openCompendium_ = nullptr;
  QPushButton* closeCompendium_ = nullptr;
  QLabel* capacityNote_ = nullptr;
};

}  // namespace vellmora
