// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace vellmora {

// The text's GBK bytes, cut to at most `limit` bytes on a character boundary.
QByteArray GbkCutToBytes(const QString& text, int64_t limit);

}  // namespace vellmora
