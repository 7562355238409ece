// SPDX-License-Identifier: GPL-3.0-or-later
#include "misc/GbkCut.h"

#include "text/Gbk.h"

namespace vellmora {

QByteArray GbkCutToBytes(const QString& text, int64_t limit) {
  const QByteArray bytes = gbk::Encode(text);
  if (limit <= 0) {
    return {};
  }
  // A GBK character is one byte below 0x80 and two bytes otherwise; the four-byte sequences
  // of its GB18030 extension have a digit for their second byte.
  qsizetype end = 0;
  while (end < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[end]);
    qsizetype width = 1;
    if (lead >= 0x80) {
      const bool fourBytes =
          end + 1 < bytes.size() && bytes[end + 1] >= '0' && bytes[end + 1] <= '9';
      width = fourBytes ? 4 : 2;
    }
    if (end + width > limit || end + width > bytes.size()) {
      break;
    }
    end += width;
  }
  return bytes.left(end);
}

}  // namespace vellmora
