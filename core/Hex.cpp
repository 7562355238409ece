// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Hex.h"

#include <charconv>

namespace vellmora {

namespace {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

}  // namespace

uint32_t HexToInt(std::string_view text) {
  // The text is always read as "0x" + digits; a text that carries its own lower-case
  // prefix is not prefixed twice. Anything else after the prefix (a second "0X", a
  // sign, spaces) is not a hexadecimal digit and ends the number at once.
  if (text.starts_with("0x")) {
    text.remove_prefix(2);
  }
  uint32_t value = 0;
  for (const char c : text) {
    const int digit = HexDigitValue(c);
    if (digit < 0) {
      break;
    }
    value = (value << 4) | static_cast<uint32_t>(digit);
  }
  return value;
}

std::string FormatHex(uint32_t value) {
  char buffer[8];
  const auto result = std::to_chars(std::begin(buffer), std::end(buffer), value, 16);
  std::string text(buffer, result.ptr);
  for (char& c : text) {
    if (c >= 'a' && c <= 'f') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return text;
}

}  // namespace vellmora
