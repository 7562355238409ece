// SPDX-License-Identifier: GPL-3.0-or-later
// HexToInt on any text, and FormatHex/HexToInt reading back every 32-bit value.
#include <cstdint>
#include <cstring>
#include <string>

#include "core/Hex.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const uint32_t value = vellmora::HexToInt(text);
  // The number ends at the first byte that is not a hexadecimal digit.
  FUZZ_CHECK(vellmora::HexToInt(text + "g") == value);
  if (!text.starts_with("0x")) {
    FUZZ_CHECK(vellmora::HexToInt("0x" + text) == value);
  }
  if (size >= 4) {
    uint32_t number = 0;
    std::memcpy(&number, data, sizeof number);
    const std::string hex = vellmora::FormatHex(number);
    FUZZ_CHECK(!hex.empty() && hex.size() <= 8);
    FUZZ_CHECK(vellmora::HexToInt(hex) == number);
    FUZZ_CHECK(vellmora::HexToInt("0x" + hex) == number);
  }
  return 0;
}
