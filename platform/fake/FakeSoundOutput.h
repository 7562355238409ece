// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <mutex>
#include <span>
#include <vector>

#include "platform/SoundOutput.h"

namespace vellmora {

// Sound output that only remembers what it was asked to play, in order, so tests
// can check which clip a handler played and how often. Safe to call from several
// threads, as the window and the hotkey threads both play sounds.
class FakeSoundOutput final : public SoundOutput {
 public:
  void Play(std::span<const std::byte> waveFile) override;

  // Every image played so far, oldest first.
  std::vector<std::span<const std::byte>> Plays() const;
  // How often exactly this image (same bytes at the same address) was played.
  int PlayCount(std::span<const std::byte> waveFile) const;
  void ClearPlays();

 private:
  mutable std::mutex mutex_;
  std::vector<std::span<const std::byte>> plays_;
};

}  // namespace vellmora
