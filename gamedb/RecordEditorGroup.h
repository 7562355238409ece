// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>

#include "gamedb/PageGroup.h"
#include "gamedb/RecordListGroup.h"

class QComboBox;

namespace vellmora {

class AppContext;
class NumberEdit;

namespace gamedb {

// An editor of one record of a game table: the record loaded last and the writes of its
// fields, each at the record's address plus the field's offset, with the width of the field.
// Nothing is written before a record was loaded.
class RecordEditorGroup : public PageGroup, public RecordEditor {
  Q_OBJECT

 public:
  RecordEditorGroup(AppContext& context, QWidget* parent);

  // The record loaded last; 0 before the first load.
  uint32_t recordAddress() const { return recordAddr_; }

 protected:
  using FieldWriter = void (RecordEditorGroup::*)(uint32_t offset, int64_t value);

  bool HasRecord() const { return recordAddr_ != 0; }
  uint32_t Field(uint32_t offset) const { return recordAddr_ + offset; }
  void WriteInt32(uint32_t offset, int64_t value);
  void WriteInt16(uint32_t offset, int64_t value);
  void WriteByte(uint32_t offset, int64_t value);
  // Switches a flag byte as the game holds it (the game's byte decides, not the check mark):
  // writes the opposite of what it reads. The new state; false without a record.
  bool FlipFlagByte(uint32_t offset);
  // Writes `text` cut to `maxBytes` GBK bytes between characters and trimmed, with its NUL and
  // `trailer` after it. The text written; nothing is written without a record.
  QString WriteRecordText(uint32_t offset, const QString& text, int maxBytes, uint8_t trailer);

  // The player's choice writes the chosen entry's item value (or its index), then plays
  // OnSound unless the field is a quiet one.
  void ConnectChoice(QComboBox* combo, FieldWriter write, uint32_t offset, bool storesItemValue,
                     bool sound = true);
  // What the player types is written as the number it stands for.
  void ConnectNumber(NumberEdit* edit, FieldWriter write, uint32_t offset);

  AppContext& context_;
  uint32_t recordAddr_ = 0;
};

}  // namespace gamedb
}  // namespace vellmora
