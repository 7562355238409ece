// SPDX-License-Identifier: GPL-3.0-or-later
#include <QStringDecoder>
#include <QStringEncoder>

#include "text/Gbk.h"

namespace vellmora::gbk {

// Setting up a converter costs more than converting a name, so each thread keeps one of each.
// Stateless: a text cut inside a character leaves nothing waiting in front of the next text.

QString Decode(QByteArrayView bytes) {
  thread_local QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
  return decoder.decode(bytes);
}

QByteArray Encode(QStringView text) {
  thread_local QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
  return encoder.encode(text);
}

}  // namespace vellmora::gbk
