// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <span>

namespace vellmora {

// The two feedback clips as complete RIFF WAVE images. The bytes are constant
// data of the program and stay valid for its whole life.

// 16-bit mono PCM at 22,050 Hz: a rising two-note chime, played after an action was
// applied or a switch turned on.
std::span<const std::byte> OnSoundClip();

// 8-bit unsigned mono PCM at 11,025 Hz: a short falling blip, played when a switch
// is turned off.
std::span<const std::byte> OffSoundClip();

}  // namespace vellmora
