// SPDX-License-Identifier: GPL-3.0-or-later
#include "GameText.h"

namespace vellmora::sim {

namespace {

// A GBK lead byte starts a two-byte character; every other byte is a character of its own.
bool IsLeadByte(unsigned char byte) {
  return byte >= 0x81 && byte <= 0xFE;
}

}  // namespace

bool GbkContains(std::string_view text, std::string_view part) {
  if (part.empty()) {
    return true;
  }
  for (std::size_t at = 0; at + part.size() <= text.size();) {
    if (text.substr(at, part.size()) == part) {
      return true;
    }
    at += IsLeadByte(static_cast<unsigned char>(text[at])) ? 2 : 1;
  }
  return false;
}

}  // namespace vellmora::sim
