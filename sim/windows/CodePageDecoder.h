// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "GameText.h"

namespace vellmora::sim {

// Game texts (GBK, the Chinese Windows code page 936) decoded by Windows itself.
class CodePageDecoder final : public GameTextDecoder {
 public:
  std::string ToUtf8(std::string_view gbk) const override;
};

// UTF-8 as the UTF-16 text Windows draws.
std::wstring Utf16(std::string_view utf8);

}  // namespace vellmora::sim
