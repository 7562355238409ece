// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/sounds/SoundClips.h"

namespace vellmora {
namespace {

#include "OffSoundWave.inc"
#include "OnSoundWave.inc"

}  // namespace

std::span<const std::byte> OnSoundClip() {
  return std::as_bytes(std::span(kOnSoundWave));
}

std::span<const std::byte> OffSoundClip() {
  return std::as_bytes(std::span(kOffSoundWave));
}

}  // namespace vellmora
