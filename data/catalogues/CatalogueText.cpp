// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/catalogues/CatalogueText.h"

#include <algorithm>
#include <climits>

namespace vellmora {

namespace {

constexpr char kLineBreak[] = "\r\n";
constexpr qsizetype kLineBreakSize = 2;

bool IsDigit(char byte) {
  return byte >= '0' && byte <= '9';
}

// The byte range [begin, end) of columns first..last inside a line of `size` bytes.
void ColumnBounds(qsizetype size, int firstColumn, int lastColumn, qsizetype* begin,
                  qsizetype* end) {
  *begin = std::clamp<qsizetype>(static_cast<qsizetype>(firstColumn) - 1, 0, size);
  *end = std::clamp<qsizetype>(lastColumn, *begin, size);
}

}  // namespace

QList<QByteArray> SplitCatalogue(const QByteArray& text, int rowLimit) {
  QList<QByteArray> lines;
  if (rowLimit <= 0) {
    return lines;
  }
  lines.reserve(rowLimit);
  qsizetype start = 0;
  while (lines.size() < rowLimit) {
    const qsizetype lineBreak = text.indexOf(kLineBreak, start);
    if (lineBreak < 0) {
      lines.append(text.mid(start));
      break;
    }
    lines.append(text.mid(start, lineBreak - start));
    start = lineBreak + kLineBreakSize;
  }
  return lines;
}

QByteArray CatalogueField(const QByteArray& line, int firstColumn, int lastColumn, bool trimmed) {
  qsizetype begin = 0;
  qsizetype end = 0;
  ColumnBounds(line.size(), firstColumn, lastColumn, &begin, &end);
  if (trimmed) {
    while (begin < end && line[begin] == ' ') {
      ++begin;
    }
    while (end > begin && line[end - 1] == ' ') {
      --end;
    }
  }
  return line.mid(begin, end - begin);
}

int CatalogueId(const QByteArray& line, int firstColumn, int lastColumn) {
  qsizetype position = 0;
  qsizetype end = 0;
  ColumnBounds(line.size(), firstColumn, lastColumn, &position, &end);
  while (position < end && line[position] == ' ') {
    ++position;
  }
  long long value = 0;
  for (; position < end && IsDigit(line[position]); ++position) {
    value = std::min<long long>(value * 10 + (line[position] - '0'), INT_MAX);
  }
  return static_cast<int>(value);
}

}  // namespace vellmora
