// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vellmora {

// Converts the hexadecimal text the tool keeps its addresses, offsets and strides in
// ("C0F160", "5f4", "0x1500") into a number. Text that is not a hexadecimal number
// gives 0, and only a lower-case "0x" counts as a prefix: "0X5f4" gives 0. Digits past
// the eighth keep the low 32 bits.
uint32_t HexToInt(std::string_view text);

// Upper-case hexadecimal digits without prefix or leading zeros: 0xC0F160 -> "C0F160".
std::string FormatHex(uint32_t value);

}  // namespace vellmora
