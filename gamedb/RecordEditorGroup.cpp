// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamedb/RecordEditorGroup.h"

#include <QComboBox>

#include "app/AppContext.h"
#include "app/CatalogueFiller.h"
#include "app/NumberEdit.h"
#include "gamedb/GameDbShared.h"

namespace vellmora::gamedb {

RecordEditorGroup::RecordEditorGroup(AppContext& context, QWidget* parent)
    : PageGroup(context, parent), context_(context) {}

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
  const bool on =
      HasRecord() && context_.memory.ReadByte(context_.session.TargetPid, Field(offset)) == 0;
  WriteByte(offset, on ? 1 : 0);
  return on;
}

QString RecordEditorGroup::WriteRecordText(uint32_t offset, const QString& text, int maxBytes,
                                           uint8_t trailer) {
  const QString cut = TrimSpaces(CutToGbkBytes(text, maxBytes));
  if (HasRecord()) {
    WriteTextWithTrailer(context_, Field(offset), cut, trailer);
  }
  return cut;
}

void RecordEditorGroup::ConnectChoice(QComboBox* combo, FieldWriter write, uint32_t offset,
                                      bool storesItemValue, bool sound) {
  connect(combo, &QComboBox::activated, this, [=, this](int index) {
    (this->*write)(offset, storesItemValue ? ComboItemValue(*combo, index) : index);
    if (sound) {
      context_.sounds.PlayOnSound();
    }
  });
}

void RecordEditorGroup::ConnectNumber(NumberEdit* edit, FieldWriter write, uint32_t offset) {
  connect(edit, &NumberEdit::entered, this,
          [=, this](const QString&, qint64 number) { (this->*write)(offset, number); });
}

}  // namespace vellmora::gamedb
