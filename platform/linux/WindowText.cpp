// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/WindowText.h"

namespace vellmora {

namespace {

bool IsUtf8Continuation(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

}  // namespace

std::string_view CutUtf8(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) {
    return text;
  }
  // The byte just past the cut starts the next character unless it continues
  // one: then the cut moves back before that character's lead byte, at most
  // three bytes back. Malformed text without a lead byte there is cut as is.
  size_t cut = maxBytes;
  for (int step = 0; step < 3 && cut > 0 && IsUtf8Continuation(text[cut]); ++step) {
    --cut;
  }
  return text.substr(0, IsUtf8Continuation(text[cut]) ? maxBytes : cut);
}

std::string Latin1ToUtf8(std::string_view text) {
  std::string utf8;
  utf8.reserve(text.size() * 2);
  for (char byte : text) {
    const auto code = static_cast<unsigned char>(byte);
    if (code < 0x80) {
      utf8.push_back(byte);
    } else {
      utf8.push_back(static_cast<char>(0xC0 | (code >> 6)));
      utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }
  return utf8;
}

std::string_view ClassFromWmClass(std::string_view wmClass) {
  const size_t nameEnd = wmClass.find('\0');
  if (nameEnd == std::string_view::npos) {
    return {};
  }
  const std::string_view rest = wmClass.substr(nameEnd + 1);
  return rest.substr(0, rest.find('\0'));
}

}  // namespace vellmora
