// SPDX-License-Identifier: GPL-3.0-or-later
// The two GBK cuts on any text and any byte limit: the dialogue editor's cut of the encoded
// bytes and the table editors' cut of the text.
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "fuzz/FuzzCheck.h"
#include "gamedb/GameDbShared.h"
#include "misc/GbkCut.h"

namespace {

QByteArray Gbk(const QString& text) {
  QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
  return encoder.encode(text);
}

void CheckByteCut(const QString& text, int64_t limit) {
  const QByteArray whole = Gbk(text);
  const QByteArray cut = vellmora::GbkCutToBytes(text, limit);
  FUZZ_CHECK(whole.startsWith(cut));
  FUZZ_CHECK(cut.size() <= std::max<int64_t>(limit, 0));
  // Nothing dropped but what did not fit: a character takes at most four bytes.
  FUZZ_CHECK(cut.size() > std::min<int64_t>(std::max<int64_t>(limit, 0), whole.size()) - 4);
  // Cut between characters: the bytes read back and encode to themselves.
  QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
  const QString back = decoder.decode(cut);
  FUZZ_CHECK(!decoder.hasError());
  FUZZ_CHECK(Gbk(back) == cut);
}

void CheckTextCut(const QString& text, int maxBytes) {
  namespace gamedb = vellmora::gamedb;
  const int length = gamedb::GbkLength(text);
  FUZZ_CHECK(length == Gbk(text).size());
  const QString cut = gamedb::CutToGbkBytes(text, maxBytes);
  FUZZ_CHECK(text.startsWith(cut));
  if (cut.size() < text.size()) {
    FUZZ_CHECK(gamedb::GbkLength(cut) <= std::max(maxBytes, 0));
    // A pair of UTF-16 units stays whole.
    FUZZ_CHECK(cut.isEmpty() || !cut.back().isHighSurrogate() ||
               !text.at(cut.size()).isLowSurrogate());
  }
  // Measuring one text leaves nothing behind for the next.
  FUZZ_CHECK(gamedb::GbkLength(QStringLiteral("A")) == 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) {
    return 0;
  }
  const bool utf16 = (data[0] & 1) != 0;
  int32_t limit = 0;
  std::memcpy(&limit, data + 1, sizeof limit);
  data += 5;
  size -= 5;
  QString text;
  if (utf16) {
    text.resize(static_cast<qsizetype>(size / 2));
    std::memcpy(text.data(), data, size / 2 * 2);
  } else {
    text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  }
  CheckByteCut(text, limit);
  CheckTextCut(text, limit);
  return 0;
}
