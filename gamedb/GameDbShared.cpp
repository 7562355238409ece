#include "gamedb/GameDbShared.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QStringEncoder>
#include <algorithm>

#include "app/AppContext.h"
#include "app/CatalogueFiller.h"

namespace vellmora::gamedb {

namespace {

QStringEncoder& GbkEncoder() {
  // Only the window's thread edits the game's tables.
  static QStringEncoder encoder("GBK");
  return encoder;
}

int EncodedSize(QStringView text) {
  const QByteArray bytes = GbkEncoder().encode(text);
  return static_cast<int>(bytes.size());
}

}  // namespace

int GbkLength(const QString& text) {
  return EncodedSize(text);
}

QString CutToGbkBytes(const QString& text, int maxBytes) {
  if (GbkLength(text) <= maxBytes) {
    return text;
  }
  int bytes = 0;
  qsizetype end = 0;
  while (end < text.size()) {
    // A character outside the basic plane is a pair of UTF-16 units: keep them together.
    const qsizetype units = (text.at(end).isHighSurrogate() && end + 1 < text.size()) ? 2 : 1;
    const int size = EncodedSize(QStringView(text).mid(end, units));
    if (bytes + size > maxBytes) {
      break;
    }
    bytes += size;
    end += units;
  }
  return text.left(end);
}

bool WriteTextWithTrailer(AppContext& context, uint32_t address, const QString& text,
                          uint8_t trailer) {
  const int32_t pid = context.session.TargetPid;
  const bool textWritten = context.memory.WriteText(pid, address, text);
  const uint32_t afterNul = address + static_cast<uint32_t>(GbkLength(text)) + 1;
  return context.memory.WriteByte(pid, afterNul, trailer) && textWritten;
}

QComboBox* NewCombo(QWidget* parent, const QString& objectName,
                    std::initializer_list<const char*> items) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(objectName);
  for (const char* item : items) {
    combo->addItem(QString::fromUtf8(item));
  }
  return combo;
}

QComboBox* NewValueCombo(QWidget* parent, const QString& objectName,
                         std::initializer_list<std::pair<const char*, int>> items) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(objectName);
  for (const auto& [text, value] : items) {
    combo->addItem(QString::fromUtf8(text), value);
  }
  return combo;
}

void ShowIndex(QComboBox* combo, int index) {
  const QSignalBlocker blocker(combo);
  combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

void ShowItemValue(QComboBox* combo, int value, int rowLimit) {
  const int rows = rowLimit < 0 ? combo->count() : std::min(rowLimit, combo->count());
  for (int index = 0; index < rows; ++index) {
    if (ComboItemValue(*combo, index) == value) {
      ShowIndex(combo, index);
      return;
    }
  }
}

void AddLabelled(QGridLayout* grid, int row, int column, const QString& caption, QWidget* control) {
  auto* label = new QLabel(caption, control->parentWidget());
  label->setBuddy(control);
  grid->addWidget(label, row, column, Qt::AlignRight | Qt::AlignVCenter);
  grid->addWidget(control, row, column + 1);
}

}  // namespace vellmora::gamedb
