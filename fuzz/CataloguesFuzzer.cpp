// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue loader on any text: the first byte picks the catalogue the rest stands for.
// With its top bit set, the next eight bytes are a column range cut out of every line too.
#include <QByteArray>
#include <climits>
#include <cstdint>
#include <cstring>

#include "data/catalogues/Catalogues.h"
#include "fuzz/FuzzCheck.h"

namespace {

using namespace vellmora;

void CheckColumns(const QList<QByteArray>& lines, int first, int last) {
  for (const QByteArray& line : lines) {
    const QByteArray field = CatalogueField(line, first, last, false);
    FUZZ_CHECK(field.size() <= line.size());
    FUZZ_CHECK(line.contains(field));
    const QByteArray trimmed = CatalogueField(line, first, last, true);
    FUZZ_CHECK(field.contains(trimmed));
    FUZZ_CHECK(!trimmed.startsWith(' ') && !trimmed.endsWith(' '));
    FUZZ_CHECK(CatalogueId(line, first, last) >= 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) {
    return 0;
  }
  const size_t index = (data[0] & 0x7F) % kCatalogueCount;
  const bool withColumns = (data[0] & 0x80) != 0 && size >= 9;
  int first = 0;
  int last = 0;
  size_t skip = 1;
  if (withColumns) {
    std::memcpy(&first, data + 1, sizeof first);
    std::memcpy(&last, data + 5, sizeof last);
    skip = 9;
  }
  const QByteArray text(reinterpret_cast<const char*>(data + skip),
                        static_cast<qsizetype>(size - skip));
  Catalogues::Texts texts;
  texts[index] = text;
  const Catalogues catalogues(texts);
  const Catalogue which = kAllCatalogues[index];
  const CatalogueLayout& layout = LayoutOf(which);
  const int rows = catalogues.RowCount(which);
  FUZZ_CHECK(rows <= layout.rowLimit);
  FUZZ_CHECK(catalogues.Ids(which).size() == rows && catalogues.Names(which).size() == rows);
  // The kept lines are the text's first lines.
  FUZZ_CHECK(text.startsWith(catalogues.CatalogueLines(which).join("\r\n")));
  for (int row = 0; row < rows; ++row) {
    const int id = catalogues.Id(which, row);
    FUZZ_CHECK(id >= 0);
    const int found = catalogues.RowOfId(which, id);
    FUZZ_CHECK(found >= 0 && found <= row && catalogues.Id(which, found) == id);
  }
  FUZZ_CHECK(catalogues.Id(which, rows) == 0 && catalogues.Name(which, -1).isEmpty());
  if (withColumns) {
    CheckColumns(catalogues.CatalogueLines(which), first, last);
  }
  return 0;
}
