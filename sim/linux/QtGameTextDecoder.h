// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "GameText.h"

namespace vellmora::sim {

// Game texts (GBK) decoded with Qt's codec, for the Linux window.
class QtGameTextDecoder final : public GameTextDecoder {
 public:
  std::string ToUtf8(std::string_view gbk) const override;
};

}  // namespace vellmora::sim
