// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QString>
#include <cstdint>

#include "core/AddressTable.h"
#include "gamedb/PageGroup.h"
#include "gamedb/RecordListGroup.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace vellmora {

class AppContext;
class NumberEdit;

namespace gamedb {

// Where a game table lies and what every record of it has: a name and a description.
struct RecordTable {
  uint32_t AddressTable::*start;  // the address-table row of record 0
  uint32_t recordSize;
  uint32_t nameOffset;  // from the record's address
  uint32_t descriptionOffset;
  const char* nameListName;  // the page's name list; its selected row shows a typed name
};

// An editor of one record of a game table: the record loaded last, its address, name and
// description boxes, and the writes of its fields, each at the record's address plus the
// field's offset, with the width of the field. Nothing is written before a record was loaded.
// Each editor makes its controls in createWidgets() (the three text boxes among them, where
// its layout wants them), connects its own in connectWidgets(), shows its own fields in
// ShowRecord() and writes its name and description as its table keeps them.
class RecordEditorGroup : public PageGroup, public RecordEditor {
  Q_OBJECT

 public:
  RecordEditorGroup(AppContext& context, const RecordTable& table, QWidget* parent);

  // The record loaded last; 0 before the first load.
  uint32_t recordAddress() const { return recordAddr_; }

  // Makes the controls if they are not made yet and shows record `row`: its address, name
  // and description, then the editor's own fields. OnSound, also when there is no row to
  // show or no game.
  void LoadRecord(int row) final;

 protected:
  using FieldWriter = void (RecordEditorGroup::*)(uint32_t offset, int64_t value);

  virtual void createWidgets() = 0;
  virtual void connectWidgets() = 0;
  // Fills the editor's own controls from record `row`, just loaded.
  virtual void ShowRecord(int row) = 0;
  // The player typed into the name box or the description box.
  virtual void EnterName(const QString& text) = 0;
  virtual void EnterDescription() = 0;

  bool HasRecord() const { return recordAddr_ != 0; }
  uint32_t Field(uint32_t offset) const { return recordAddr_ + offset; }

  // The loaded record's fields as the game holds them now.
  uint8_t FieldByte(uint32_t offset) const;
  int16_t FieldInt16(uint32_t offset) const;
  int32_t FieldInt32(uint32_t offset) const;
  QString FieldText(uint32_t offset) const;

  void WriteInt32(uint32_t offset, int64_t value);
  void WriteInt16(uint32_t offset, int64_t value);
  void WriteByte(uint32_t offset, int64_t value);
  // Switches a flag byte as the game holds it (the game's byte decides, not the check mark):
  // writes the opposite of what it reads. The new state; false without a record.
  bool FlipFlagByte(uint32_t offset);
  // Writes `text` cut to `maxBytes` GBK bytes between characters and trimmed, with its NUL and
  // `trailer` after it. The text written; nothing is written without a record.
  QString WriteRecordText(uint32_t offset, const QString& text, int maxBytes, uint8_t trailer);

  // The selected row of the page's name list; null when none is, or when it lies before
  // `firstRow`.
  QTreeWidgetItem* SelectedNameItem(int firstRow = 0);

  // The player's choice writes the chosen entry's item value (or its index), then plays
  // OnSound unless the field is a quiet one.
  void ConnectChoice(QComboBox* combo, FieldWriter write, uint32_t offset, bool storesItemValue,
                     bool sound = true);
  // What the player types is written as the number it stands for.
  void ConnectNumber(NumberEdit* edit, FieldWriter write, uint32_t offset);

  AppContext& context_;
  QLineEdit* addressEdit_ = nullptr;
  NumberEdit* nameEdit_ = nullptr;
  QPlainTextEdit* descriptionEdit_ = nullptr;

 private:
  void buildControls() final;
  QTreeWidget* NameList();

  const RecordTable& table_;
  uint32_t recordAddr_ = 0;
  QPointer<QTreeWidget> nameList_;
};

}  // namespace gamedb
}  // namespace vellmora
