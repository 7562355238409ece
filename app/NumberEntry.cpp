// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/NumberEntry.h"

#include <QString>
#include <charconv>
#include <cmath>
#include <limits>

namespace vellmora {

double LeadingNumber(QStringView text) {
  qsizetype i = 0;
  while (i < text.size() && text[i].isSpace()) {
    ++i;
  }
  const qsizetype start = i;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
    ++i;
  }
  const auto isDigit = [&](qsizetype at) {
    return at < text.size() && text[at] >= u'0' && text[at] <= u'9';
  };
  bool anyDigit = false;
  while (isDigit(i)) {
    ++i;
    anyDigit = true;
  }
  if (i < text.size() && text[i] == u'.' && (anyDigit || isDigit(i + 1))) {
    ++i;
    while (isDigit(i)) {
      ++i;
      anyDigit = true;
    }
  }
  if (!anyDigit) {
    return 0.0;
  }
  bool ok = false;
  const double value = text.mid(start, i - start).toString().toDouble(&ok);
  if (ok) {
    return value;
  }
  // Only a number past the double range fails to convert here: one too large is infinite,
  // one too small to tell from zero (hundreds of zeros after the point) is zero; both keep
  // their sign.
  const double magnitude = std::isinf(value) ? std::numeric_limits<double>::infinity() : 0.0;
  return text[start] == u'-' ? -magnitude : magnitude;
}

int64_t TruncateToInteger(double value) {
  if (std::isnan(value)) {
    return 0;
  }
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  if (value >= kLimit) {
    return std::numeric_limits<int64_t>::max();
  }
  if (value < -kLimit) {
    return std::numeric_limits<int64_t>::min();
  }
  return static_cast<int64_t>(value);  // truncates toward zero
}

int64_t EnteredInteger(QStringView text) {
  return TruncateToInteger(LeadingNumber(text));
}

QString FloatText(float value) {
  if (!std::isfinite(value)) {
    return value != value ? QStringLiteral("nan")
                          : (value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf"));
  }
  // The shortest round-trip form in fixed notation: at most 39 integer digits (FLT_MAX) or
  // 45 fraction digits (the smallest subnormal) and a sign.
  char buffer[96];
  const auto result =
      std::to_chars(std::begin(buffer), std::end(buffer), value, std::chars_format::fixed);
  return QString::fromLatin1(buffer, result.ptr - buffer);
}

}  // namespace vellmora
