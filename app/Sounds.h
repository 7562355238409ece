// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace vellmora {

class SoundOutput;

// The two feedback sounds: OnSound after an applied action or a switch turned on,
// OffSound when a switch is turned off. Both return at once.
class Sounds {
 public:
  // Without an output (no sound service on this machine) both stay silent.
  explicit Sounds(SoundOutput* output) : output_(output) {}

  void PlayOnSound();
  void PlayOffSound();
  // OnSound for a switch turned on, OffSound for one turned off.
  void PlaySwitchSound(bool on) { on ? PlayOnSound() : PlayOffSound(); }

 private:
  SoundOutput* output_;
};

}  // namespace vellmora
