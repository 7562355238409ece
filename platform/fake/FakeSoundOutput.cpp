// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fake/FakeSoundOutput.h"

#include <algorithm>

namespace vellmora {

void FakeSoundOutput::Play(std::span<const std::byte> waveFile) {
  const std::lock_guard lock(mutex_);
  plays_.push_back(waveFile);
}

std::vector<std::span<const std::byte>> FakeSoundOutput::Plays() const {
  const std::lock_guard lock(mutex_);
  return plays_;
}

int FakeSoundOutput::PlayCount(std::span<const std::byte> waveFile) const {
  const std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(plays_.begin(), plays_.end(), [&](const auto& played) {
    return played.data() == waveFile.data() && played.size() == waveFile.size();
  }));
}

void FakeSoundOutput::ClearPlays() {
  const std::lock_guard lock(mutex_);
  plays_.clear();
}

}  // namespace vellmora
