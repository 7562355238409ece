// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamedb/GameDbShared.h"
#include "text/Gbk.h"

namespace vellmora::gamedb {

namespace {

int EncodedSize(QStringView text) {
  const QByteArray bytes = gbk::Encode(text);
  return static_cast<int>(bytes.size());
}

}  // namespace

int GbkLength(const QString& text) {
  return EncodedSize(text);
}

QString TrimSpaces(const QString& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && text[begin] == u' ') {
    ++begin;
  }
  while (end > begin && text[end - 1] == u' ') {
    --end;
  }
  return text.mid(begin, end - begin);
}

QString CutToGbkBytes(const QString& text, int maxBytes) {
  if (GbkLength(text) <= maxBytes) {
    return text;
  }
  qsizetype end = 0;
  while (end < text.size()) {
    // A character outside the basic plane is a pair of UTF-16 units: keep them together.
    const bool pair = text.at(end).isHighSurrogate() && end + 1 < text.size() &&
                      text.at(end + 1).isLowSurrogate();
    const qsizetype units = pair ? 2 : 1;
    // The prefix is measured whole: half a pair encodes to nothing at the end of a text but
    // to a replacement byte in front of another character, so sizes of pieces do not add up.
    // The loop stops within about maxBytes characters, the texts are short.
    if (EncodedSize(QStringView(text).first(end + units)) > maxBytes) {
      break;
    }
    end += units;
  }
  return text.left(end);
}

}  // namespace vellmora::gamedb
