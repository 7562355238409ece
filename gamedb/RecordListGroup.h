// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <cstdint>

#include "gamedb/PageGroup.h"

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace vellmora {

class AppContext;
struct AddressTable;

namespace gamedb {

// What a list of a game table loads its rows into: the editor group beside it.
class RecordEditor {
 public:
  virtual ~RecordEditor() = default;
  // Shows record `row` of the table in every control; -1 (no row) changes nothing.
  // Showing never writes to the game.
  virtual void LoadRecord(int row) = 0;
};

// The controls and table of one name list.
struct RecordListLayout {
  const char* listName;
  const char* readButtonName;
  const char* readCaption;
  const char* searchEditName;  // null: the list has no search
  const char* searchText;
  const char* searchButtonName;
  const char* editorGroupName;  // found by objectName when a row is loaded
  int readRows;                 // rows the read button takes from the game
  // Where the game keeps the name of record `row`.
  uint32_t (*nameAddress)(const AddressTable& addresses, int row);
};

// A list of the records of one game table by name, with the button that reads the names
// from the game and a find-next search. Selecting a row (by click, by keyboard or by the
// search) loads that record into the editor group; the focus alone loads nothing.
class RecordListGroup final : public gamedb::PageGroup {
  Q_OBJECT

 public:
  RecordListGroup(AppContext& context, const RecordListLayout& layout, QWidget* parent);

  QTreeWidget* list() const { return list_; }

  // Replaces the rows by the names the game holds now.
  void ReadNames();
  // Selects the next row after the selected one whose name contains the search text,
  // or row 0 when none does.
  void SearchNext();

 private:
  void buildControls() override;
  void createWidgets();
  void connectWidgets();
  void LoadSelectedRow();

  AppContext& context_;
  const RecordListLayout& layout_;
  QPointer<QWidget> editor_;
  QTreeWidget* list_ = nullptr;
  QPushButton* readButton_ = nullptr;
  QLineEdit* searchEdit_ = nullptr;
  QPushButton* searchButton_ = nullptr;
};

// Makes a list view of the game's kind: one column of names, no header.
QTreeWidget* NewNameList(QWidget* parent, const QString& objectName);
// Rebuilds the rows of a name list from the game, without loading any of them.
void ReadNamesInto(QTreeWidget& list, AppContext& context, int rows,
                   uint32_t (*nameAddress)(const AddressTable&, int));
// The row of `list` after `selected` whose text contains `text` (whole characters,
// case-sensitive), or 0 when no later row does.
int FindNextRow(const QTreeWidget& list, int selected, const QString& text);

}  // namespace gamedb
}  // namespace vellmora
