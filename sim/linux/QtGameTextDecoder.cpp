// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtGameTextDecoder.h"

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

namespace vellmora::sim {

std::string QtGameTextDecoder::ToUtf8(std::string_view gbk) const {
  QStringDecoder decoder("GBK");
  const QByteArrayView bytes(gbk.data(), static_cast<qsizetype>(gbk.size()));
  if (!decoder.isValid()) {
    return QString::fromLatin1(bytes).toStdString();
  }
  return QString(decoder.decode(bytes)).toStdString();
}

}  // namespace vellmora::sim
