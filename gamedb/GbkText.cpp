#include <QStringEncoder>

#include "gamedb/GameDbShared.h"

namespace vellmora::gamedb {

namespace {

QStringEncoder& GbkEncoder() {
  // Only the window's thread edits the game's tables.
  // Stateless: a text that ends in half a surrogate pair must not leave it waiting in front
  // of the next text measured.
  static QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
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

}  // namespace vellmora::gamedb
