// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamedb/RecordEditorGroup.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTreeWidget>

#include "app/AppContext.h"
#include "app/CatalogueFiller.h"
#include "app/ChosenRow.h"
#include "app/NumberEdit.h"
#include "core/Hex.h"
#include "gamedb/GameDbShared.h"

namespace vellmora::gamedb {

// Keeps the address of one loaded record and turns field reads and writes into game-memory
// accesses at that address plus an offset. buildControls() lets the derived class create its boxes
// before any signal is connected. LoadRecord() sets the address first, then fills the shared boxes
// and calls ShowRecord(), so the derived class already reads the new record. The write helpers do
// nothing while the address is 0; the read helpers don't check, so they need a loaded record. The
// table is held by reference and must outlive the group.
RecordEditorGroup::RecordEditorGroup(AppContext& context, const RecordTable& table, QWidget* parent)
    : PageGroup(context, parent), context_(context), table_(table) {}

void RecordEditorGroup::buildControls() {
  // Must run first: it sets nameEdit_ and descriptionEdit_, which are null until then and are the
  // senders connected below.
  createWidgets();
  connect(nameEdit_, &NumberEdit::entered, this, &RecordEditorGroup::EnterName);
  connect(descriptionEdit_, &QPlainTextEdit::textChanged, this,
          &RecordEditorGroup::EnterDescription);
  connectWidgets();
}

void RecordEditorGroup::LoadRecord(int row) {
  // A list may ask for a record before this page was ever shown, when the boxes are still null.
  EnsureBuilt();
  // Otherwise the old address and texts stay, so later edits still go to the record loaded before.
  if (row >= 0 && context_.session.TargetPid > 0) {
    recordAddr_ =
        context_.session.addresses.*table_.start + static_cast<uint32_t>(row) * table_.recordSize;
    addressEdit_->setText(QString::fromStdString(FormatHex(recordAddr_)));
    nameEdit_->ShowText(FieldText(table_.nameOffset));
    {
      // setPlainText() emits textChanged; unblocked, it would run EnterDescription() and write the
      // text just read back to the game.
      const QSignalBlocker blocker(descriptionEdit_);
      descriptionEdit_->setPlainText(FieldText(table_.descriptionOffset));
    }
    ShowRecord(row);
  }
  context_.sounds.PlayOnSound();
}

uint8_t RecordEditorGroup::FieldByte(uint32_t offset) const {
  return context_.memory.ReadByte(context_.session.TargetPid, Field(offset));
}

int16_t RecordEditorGroup::FieldInt16(uint32_t offset) const {
  return context_.memory.ReadInt16(context_.session.TargetPid, Field(offset));
}

int32_t RecordEditorGroup::FieldInt32(uint32_t offset) const {
  return context_.memory.ReadInt32(context_.session.TargetPid, Field(offset));
}

QString RecordEditorGroup::FieldText(uint32_t offset) const {
  return context_.memory.ReadTextToRegionEnd(context_.session.TargetPid, Field(offset));
}

void RecordEditorGroup::WriteInt32(uint32_t offset, int64_t value) {
  if (HasRecord()) {
    context_.memory.WriteInt32(context_.session.TargetPid, Field(offset), value);
  }
}

void RecordEditorGroup::WriteInt16(uint32_t offset, int64_t value) {
  if (HasRecord()) {
    context_.memory.WriteInt16(context_.session.TargetPid, Field(offset), value);
  }
}

void RecordEditorGroup::WriteByte(uint32_t offset, int64_t value) {
  if (HasRecord()) {
    context_.memory.WriteByte(context_.session.TargetPid, Field(offset), value);
  }
}

bool RecordEditorGroup::FlipFlagByte(uint32_t offset) {
  // Without a record the game is not touched, and a result other than 1 counts as off.
  return HasRecord() && context_.memory.FlipByte(context_.session.TargetPid, Field(offset)) == 1;
}

QString RecordEditorGroup::WriteRecordText(uint32_t offset, const QString& text, int maxBytes,
                                           uint8_t trailer) {
  // Cut before trimming, so the result may be shorter than `maxBytes`. The caller gets this text
  // even when nothing is written.
  const QString cut = TrimSpaces(CutToGbkBytes(text, maxBytes));
  if (HasRecord()) {
    WriteTextWithTrailer(context_, Field(offset), cut, trailer);
  }
  return cut;
}

QTreeWidget* RecordEditorGroup::NameList() {
  // Looked up again if the list was not found or has been destroyed, since QPointer then holds
  // null.
  if (!nameList_) {
    nameList_ = window()->findChild<QTreeWidget*>(QString::fromUtf8(table_.nameListName));
  }
  return nameList_;
}

QTreeWidgetItem* RecordEditorGroup::SelectedNameItem(int firstRow) {
  QTreeWidget* list = NameList();
  // A missing list counts as no selection: -1 lies below the default `firstRow` of 0, giving null.
  const int row = list ? ChosenRow(*list) : -1;
  return row >= firstRow ? list->topLevelItem(row) : nullptr;
}

void RecordEditorGroup::ConnectChoice(QComboBox* combo, FieldWriter write, uint32_t offset,
                                      bool storesItemValue, bool sound) {
  // activated comes from the user's choice, not from setCurrentIndex(), so showing a record writes
  // nothing.
  connect(combo, &QComboBox::activated, this, [=, this](int index) {
    (this->*write)(offset, storesItemValue ? ComboItemValue(*combo, index) : index);
    if (sound) {
      context_.sounds.PlayOnSound();
    }
  });
}

void RecordEditorGroup::ConnectNumber(NumberEdit* edit, FieldWriter write, uint32_t offset) {
  // `write` sets the width: one wider than the field would overwrite its neighbour.
  connect(edit, &NumberEdit::entered, this,
          [=, this](const QString&, qint64 number) { (this->*write)(offset, number); });
}

}  // namespace vellmora::gamedb
