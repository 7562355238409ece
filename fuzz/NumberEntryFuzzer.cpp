// SPDX-License-Identifier: GPL-3.0-or-later
// Number entry on any text, checked against the C library's reading of the same number, and
// FloatText read back by number entry for every float.
#include <QString>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "app/NumberEntry.h"
#include "fuzz/FuzzCheck.h"

namespace {

using vellmora::EnteredInteger;
using vellmora::FloatText;
using vellmora::LeadingNumber;
using vellmora::TruncateToInteger;

void CheckFloatReadsBack(float value) {
  if (!std::isfinite(value)) {
    return;
  }
  const QString text = FloatText(value);
  FUZZ_CHECK(!text.contains(u'e') && !text.contains(u'E'));
  FUZZ_CHECK(static_cast<float>(LeadingNumber(text)) == value);
}

void CheckText(const QString& text) {
  const double value = LeadingNumber(text);
  FUZZ_CHECK(!std::isnan(value));
  const int64_t integer = EnteredInteger(text);
  FUZZ_CHECK(integer == TruncateToInteger(value));
  if (std::abs(value) < 9e18) {
    FUZZ_CHECK(static_cast<double>(integer) == std::trunc(value));
  }
  CheckFloatReadsBack(static_cast<float>(value));
}

// Texts of signs, digits, points and spaces: the C library reads their leading number by the
// same rule, so both must give the same double (infinity for a number past the range).
void CheckAgainstStrtod(const uint8_t* data, size_t size) {
  static constexpr char kAlphabet[] = "0123456789.+- 00000000";
  std::string ascii;
  for (size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    const bool kept = c != '\0' && std::strchr(kAlphabet, c) != nullptr;
    ascii.push_back(kept ? c : kAlphabet[data[i] % (sizeof kAlphabet - 1)]);
  }
  const double expected = std::strtod(ascii.c_str(), nullptr);
  const double value = LeadingNumber(QString::fromLatin1(ascii));
  if (value != expected) {
    std::fprintf(stderr, "\"%s\": %.17g, the C library reads %.17g\n", ascii.c_str(), value,
                 expected);
  }
  FUZZ_CHECK(value == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) {
    return 0;
  }
  const uint8_t mode = data[0] % 3;
  ++data;
  --size;
  if (mode == 0) {
    CheckText(QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  } else if (mode == 1) {
    CheckAgainstStrtod(data, size);
  } else if (size >= sizeof(float)) {
    float value = 0;
    std::memcpy(&value, data, sizeof value);
    CheckFloatReadsBack(value);
  }
  return 0;
}
