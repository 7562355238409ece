// SPDX-License-Identifier: GPL-3.0-or-later
#include "inventory/ItemGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <algorithm>
#include <functional>

namespace vellmora {

namespace {

constexpr int kEntryRole = Qt::UserRole;

bool IsEnter(const QEvent* event) {
  if (event->type() != QEvent::KeyPress) {
    return false;
  }
  const int key = static_cast<const QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Tells the grid when Enter ends an edit; the editor itself still commits and closes as
// usual.
class EnterWatchingDelegate final : public QStyledItemDelegate {
 public:
  EnterWatchingDelegate(std::function<void()> onEnter, QObject* parent)
      : QStyledItemDelegate(parent), onEnter_(std::move(onEnter)) {}

 protected:
  bool eventFilter(QObject* editor, QEvent* event) override {
    if (IsEnter(event)) {
      onEnter_();
    }
    return QStyledItemDelegate::eventFilter(editor, event);
  }

 private:
  std::function<void()> onEnter_;
};

}  // namespace

ItemGrid::ItemGrid(QWidget* parent) : QTableWidget(parent) {
  setObjectName(QStringLiteral("高级表格1"));
  setColumnCount(3);
  SetHeaderTexts(QStringLiteral("序号"), QStringLiteral("    物品名称"), QStringLiteral("数量"));
  setColumnWidth(0, 30);
  setColumnWidth(kNameColumn, 105);
  setColumnWidth(kValueColumn, 60);
  // Column 0 carries the running numbers, so the view's own row header stays hidden.
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setItemDelegate(new EnterWatchingDelegate([this] { enterEndedEdit_ = true; }, this));
}

void ItemGrid::SetHeaderTexts(const QString& number, const QString& name, const QString& value) {
  setHorizontalHeaderLabels({number, name, value});
}

int ItemGrid::AppendRow(int entry, const QString& name) {
  const int qtRow = rowCount();
  insertRow(qtRow);
  auto* number = new QTableWidgetItem(QString::number(entry + 1));
  number->setData(kEntryRole, entry);
  number->setFlags(number->flags() & ~Qt::ItemIsEditable);
  setItem(qtRow, 0, number);
  setItem(qtRow, kNameColumn, new QTableWidgetItem(name));
  return qtRow + 1;
}

void ItemGrid::SetCell(int row, int column, const QString& text) {
  if (row < 1 || row > rowCount()) {
    return;
  }
  if (QTableWidgetItem* cell = item(row - 1, column)) {
    cell->setText(text);
  } else {
    setItem(row - 1, column, new QTableWidgetItem(text));
  }
}

QString ItemGrid::CellText(int row, int column) const {
  const QTableWidgetItem* cell = row >= 1 ? item(row - 1, column) : nullptr;
  return cell ? cell->text() : QString();
}

int ItemGrid::EntryOfRow(int row) const {
  const QTableWidgetItem* number = row >= 1 ? item(row - 1, 0) : nullptr;
  return number ? number->data(kEntryRole).toInt() : -1;
}

int ItemGrid::RowOfEntry(int entry) const {
  // Rows are mostly entry + 1; entries the catalogue does not know leave gaps before it.
  for (int row = std::min(entry + 1, rowCount()); row >= 1; --row) {
    if (EntryOfRow(row) == entry) {
      return row;
    }
  }
  return -1;
}

void ItemGrid::PutCursor(int row, int column) {
  if (row >= 1 && row <= rowCount()) {
    setCurrentCell(row - 1, column);
  }
}

bool ItemGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  const bool wasEditing = state() == EditingState;
  const bool editing = QTableWidget::edit(index, trigger, event);
  if (editing && !wasEditing && state() == EditingState) {
    editRow_ = index.row() + 1;
    editColumn_ = index.column();
    enterEndedEdit_ = false;
    emit aboutToEdit();
  }
  return editing;
}

void ItemGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  QTableWidget::closeEditor(editor, hint);
  emit editingFinished();
  if (enterEndedEdit_) {
    enterEndedEdit_ = false;
    EditCellBelow();
  }
}

void ItemGrid::keyPressEvent(QKeyEvent* event) {
  if (state() != EditingState && IsEnter(event)) {
    EditCellBelow();
    return;
  }
  QTableWidget::keyPressEvent(event);
}

void ItemGrid::EditCellBelow() {
  const int below = editRow_ + 1;
  if (below > rowCount()) {
    return;
  }
  PutCursor(below, editColumn_);
  QTableWidget::edit(currentIndex());
}

}  // namespace vellmora
