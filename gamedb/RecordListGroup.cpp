// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamedb/RecordListGroup.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

#include "app/AppContext.h"
#include "app/ChosenRow.h"

namespace vellmora::gamedb {

// Shows the names of a game table's records and passes the selected row to an editor group in the
// same window. ReadNames() rebuilds the rows with the list's signals blocked, so it loads no
// record. A click or SearchNext() changes the selection, which runs LoadSelectedRow() and through
// it the editor's LoadRecord(). Row numbers serve as record numbers all along this path, so rows
// must stay in table order without gaps. The layout is held by reference and must outlive the
// group.
QTreeWidget* NewNameList(QWidget* parent, const QString& objectName) {
  auto* list = new QTreeWidget(parent);
  list->setObjectName(objectName);
  list->setColumnCount(1);
  list->setHeaderHidden(true);
  list->setRootIsDecorated(false);
  // Hundreds of one-line rows: no per-row height measuring.
  list->setUniformRowHeights(true);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setMinimumWidth(150);
  return list;
}

void ReadNamesInto(QTreeWidget& list, AppContext& context, int rows,
                   uint32_t (*nameAddress)(const AddressTable&, int)) {
  // Dropping a selected row would otherwise signal a selection change and run LoadSelectedRow().
  const QSignalBlocker blocker(list);
  list.clear();
  QList<QTreeWidgetItem*> items;
  items.reserve(rows);
  for (int row = 0; row < rows; ++row) {
    const uint32_t address = nameAddress(context.session.addresses, row);
    // A record with an empty name still gets its row; skipping it would shift the records after
    // it.
    items << new QTreeWidgetItem(
        {context.memory.ReadTextToRegionEnd(context.session.TargetPid, address)});
  }
  // One call inserts the rows together, and the list takes ownership of them.
  list.addTopLevelItems(items);
}

int FindNextRow(const QTreeWidget& list, int selected, const QString& text) {
  // With nothing selected (-1) the search starts at row 0. It does not wrap: with row 4 selected
  // and the only match at row 2, the result is 0, and the next search finds row 2. An empty text
  // matches the next row.
  for (int row = selected + 1; row < list.topLevelItemCount(); ++row) {
    if (list.topLevelItem(row)->text(0).contains(text, Qt::CaseSensitive)) {
      return row;
    }
  }
  return 0;
}

RecordListGroup::RecordListGroup(AppContext& context, const RecordListLayout& layout,
                                 QWidget* parent)
    : PageGroup(context, parent), context_(context), layout_(layout) {}

void RecordListGroup::buildControls() {
  createWidgets();
  connectWidgets();
}

void RecordListGroup::createWidgets() {
  auto* grid = new QGridLayout(this);
  list_ = NewNameList(this, QString::fromUtf8(layout_.listName));
  grid->addWidget(list_, 0, 0, 1, 2);
  readButton_ = new QPushButton(QString::fromUtf8(layout_.readCaption), this);
  readButton_->setObjectName(QString::fromUtf8(layout_.readButtonName));
  grid->addWidget(readButton_, 1, 0, 1, 2);
  // Without a search both pointers stay null, which connectWidgets() tests before connecting.
  if (layout_.searchEditName) {
    searchEdit_ = new QLineEdit(QString::fromUtf8(layout_.searchText), this);
    searchEdit_->setObjectName(QString::fromUtf8(layout_.searchEditName));
    searchButton_ = new QPushButton(QStringLiteral("搜索"), this);
    searchButton_->setObjectName(QString::fromUtf8(layout_.searchButtonName));
    grid->addWidget(searchEdit_, 2, 0);
    grid->addWidget(searchButton_, 2, 1);
  }
  grid->setRowStretch(0, 1);
  // The names are short: the editor beside the list gets the room.
  setMaximumWidth(260);
}

void RecordListGroup::connectWidgets() {
  connect(readButton_, &QPushButton::clicked, this, &RecordListGroup::ReadNames);
  if (searchButton_) {
    connect(searchButton_, &QPushButton::clicked, this, &RecordListGroup::SearchNext);
  }
  connect(list_, &QTreeWidget::itemSelectionChanged, this, &RecordListGroup::LoadSelectedRow);
}

void RecordListGroup::ReadNames() {
  ReadNamesInto(*list_, context_, layout_.readRows, layout_.nameAddress);
  context_.sounds.PlayOnSound();
}

void RecordListGroup::SearchNext() {
  // Needs a layout with a search, as searchEdit_ is null otherwise.
  const int row = FindNextRow(*list_, ChosenRow(*list_), searchEdit_->text());
  // Null for an empty list, where FindNextRow() still returns 0.
  if (QTreeWidgetItem* item = list_->topLevelItem(row)) {
    // Selecting the row loads the found record, as a click on it does.
    list_->setCurrentItem(item);
    list_->scrollToItem(item);
  }
  context_.sounds.PlayOnSound();
}

void RecordListGroup::LoadSelectedRow() {
  // Searched on the first load, and again if the editor was destroyed.
  if (!editor_) {
    editor_ = window()->findChild<QWidget*>(QString::fromUtf8(layout_.editorGroupName));
  }
  // RecordEditor is not a QObject, so findChild() can't look for it; the widget is found first and
  // then cast across. A missing or different widget loads nothing.
  if (auto* editor = dynamic_cast<RecordEditor*>(editor_.data())) {
    editor->LoadRecord(ChosenRow(*list_));
  }
}

}  // namespace vellmora::gamedb
