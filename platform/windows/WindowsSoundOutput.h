// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/SoundOutput.h"

namespace vellmora {

// The system's own player: PlaySoundW plays the image from memory on a thread of its own
// and returns at once; a new clip takes over from one still playing. Without a sound device
// it plays nothing and says nothing.
class WindowsSoundOutput final : public SoundOutput {
 public:
  void Play(std::span<const std::byte> waveFile) override;
};

}  // namespace vellmora
