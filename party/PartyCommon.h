// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "app/PartyMembers.h"

namespace vellmora::party {

// Scene actor records, one per member, this far apart.
inline constexpr uint32_t kActorStride = 0x2288;

// A member travels in the party when its membership byte is exactly this.
inline constexpr uint8_t kInParty = 1;

}  // namespace vellmora::party
