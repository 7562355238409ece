// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace vellmora::sim {

// Game texts are GBK bytes. The core writes them as they are (its own texts were encoded when
// it was built); only showing one to a person needs a decoder, which the host provides from
// its own system (Qt on Linux, the Windows code page 936 under Wine).
class GameTextDecoder {
 public:
  virtual ~GameTextDecoder() = default;
  // The GBK text as UTF-8, for the window.
  virtual std::string ToUtf8(std::string_view gbk) const = 0;
};

// True when `text` holds the GBK character or text `part` starting on a character boundary:
// a plain byte search would also find it across two characters (the trail byte of one and
// the lead byte of the next).
bool GbkContains(std::string_view text, std::string_view part);

}  // namespace vellmora::sim
