// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTableWidget>
#include <cstdint>

class QStyledItemDelegate;

namespace vellmora {

// What the item grid shows, and so what its edits and the bulk buttons write.
enum class GridMode : int32_t {
  None = 0,
  InventoryCounts = 1,  // the inventory, for count changes
  InventoryAdd = 2,     // the inventory; choosing a list row adds that item
  LevelExperience = 3,  // the level-experience table
  Compendium = 5,       // the monster compendium; choosing a list row adds that monster
};

// 高级表格1: a header row and data rows, each with its running number (column 0), a name
// (column 1) and a value (column 2). Rows are counted as the player sees them: row 0 is
// the header, the first data row is row 1. A data row stands for an entry of what the
// grid shows: the entry whose number is its running number minus one.
class ItemGrid final : public QTableWidget {
  Q_OBJECT

 public:
  static constexpr int kNameColumn = 1;
  static constexpr int kValueColumn = 2;

  explicit ItemGrid(QWidget* parent);
  using QTableWidget::edit;

  GridMode mode() const { return mode_; }
  void SetMode(GridMode mode) { mode_ = mode; }

  void SetHeaderTexts(const QString& number, const QString& name, const QString& value);
  // Leaves the header row only.
  void ClearRows() { setRowCount(0); }
  // Rows including the header row.
  int GridRowCount() const { return rowCount() + 1; }
  // Appends a data row for `entry`, numbered entry + 1; returns its row.
  int AppendRow(int entry, const QString& name);
  void SetCell(int row, int column, const QString& text);
  QString CellText(int row, int column) const;
  // The entry a data row stands for; -1 for the header row or a row outside the grid.
  int EntryOfRow(int row) const;
  // The data row that stands for `entry`, or -1.
  int RowOfEntry(int entry) const;
  // The cursor's row (0 when it is on no data row) and column.
  int CursorRow() const { return currentRow() + 1; }
  // Puts the cursor on a data row; a row outside the grid leaves it where it is.
  void PutCursor(int row, int column);

  // A cell's editor is open.
  bool isEditing() const { return state() == EditingState; }
  // The cell that last entered editing, as rows are counted above (0 before any edit).
  int editRow() const { return editRow_; }
  int editColumn() const { return editColumn_; }

 signals:
  // A cell is about to be edited (after editRow/editColumn were stored).
  void aboutToEdit();
  // The cell's editing ended and its text is in the grid.
  void editingFinished();

 protected:
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Enter ends an edit and goes on with the cell below, as in a spreadsheet.
  void EditCellBelow();

  GridMode mode_ = GridMode::None;
  int editRow_ = 0;
  int editColumn_ = 0;
  bool enterEndedEdit_ = false;
};

}  // namespace vellmora
