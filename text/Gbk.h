// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The game's text is GBK (Windows code page 936). The one place that converts it, for the
// modifier's reads and writes, the catalogues and the cut rules: Qt's GBK codec on Linux (ICU),
// code page 936 of the system on Windows (Qt for Windows is built without ICU).
namespace vellmora::gbk {

// The text of GBK bytes. Each call stands alone: a lead byte at the end of `bytes` (a text cut
// inside a character) is dropped, never carried into the next call. A byte pair that is no GBK
// character decodes to U+FFFD; a lead byte followed by a byte that cannot end a character gives
// U+FFFD and that byte is decoded on its own.
QString Decode(QByteArrayView bytes);

// The GBK bytes of `text`; a character GBK cannot hold (one outside the basic plane counts
// once) becomes '?', and so does half a surrogate pair inside the text. A first half at the end
// (a text cut inside a pair) is dropped, as a lead byte is by Decode.
QByteArray Encode(QStringView text);

}  // namespace vellmora::gbk
