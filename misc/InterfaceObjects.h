// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "app/AppContext.h"

// The objects the miscellaneous groups reach through the interface object (see
// core/GameObjects.h), followed afresh for every read and write.
namespace vellmora::misc {

// The five-spirit wheel and its entry objects 0-5.
uint32_t SpiritWheel(const AppContext& context);
uint32_t WheelEntry(const AppContext& context, int k);
uint32_t Minimap(const AppContext& context);

}  // namespace vellmora::misc
