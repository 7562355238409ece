// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Sounds.h"

#include "data/sounds/SoundClips.h"
#include "platform/SoundOutput.h"

namespace vellmora {

void Sounds::PlayOnSound() {
  if (output_) {
    output_->Play(OnSoundClip());
  }
}

void Sounds::PlayOffSound() {
  if (output_) {
    output_->Play(OffSoundClip());
  }
}

}  // namespace vellmora
