// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>

namespace vellmora {

// A catalogue text is GBK, one row per line, with "\r\n" between lines and no break
// after the last one. Fields sit at fixed byte columns counted from 1; a Chinese
// character takes two columns.

// The text's lines, cut at every "\r\n", at most `rowLimit` of them: text after the
// last kept line is dropped. A lone "\n" or "\r" stays inside its line.
QList<QByteArray> SplitCatalogue(const QByteArray& text, int rowLimit);

// The bytes in columns `firstColumn` to `lastColumn` (inclusive) of `line`, as far as
// the line reaches. The cut is byte-wise and may split a two-byte character. `trimmed`
// removes the spaces around the field.
QByteArray CatalogueField(const QByteArray& line, int firstColumn, int lastColumn, bool trimmed);

// The decimal number in columns `firstColumn` to `lastColumn`: spaces before it are
// skipped, leading zeros count for nothing ("0910" is 910), and it ends at the first byte
// that is not a digit, so a field that runs into the next field's text still reads.
// A field without a number gives 0; a number past the int range gives INT_MAX.
int CatalogueId(const QByteArray& line, int firstColumn, int lastColumn);

}  // namespace vellmora
