// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <span>

namespace vellmora {

// Plays a complete RIFF WAVE image that lives as long as the program.
// Returns at once; silent when there is no sound device.
class SoundOutput {
 public:
  virtual ~SoundOutput() = default;

  virtual void Play(std::span<const std::byte> waveFile) = 0;
};

}  // namespace vellmora
