// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace vellmora {

// The sample layout of a PCM clip.
struct WaveFormat {
  uint16_t channels = 0;
  uint32_t framesPerSecond = 0;
  uint16_t bitsPerSample = 0;  // 8 (unsigned) or 16 (signed, little-endian)

  uint32_t bytesPerFrame() const { return channels * (bitsPerSample / 8u); }
};

// A clip found in a RIFF WAVE image: its format and its sample bytes, which point
// into the image.
struct WaveClip {
  WaveFormat format;
  std::span<const std::byte> samples;

  uint32_t frameCount() const {
    return static_cast<uint32_t>(samples.size() / format.bytesPerFrame());
  }
};

// Finds the "fmt " and "data" chunks of a RIFF WAVE image. Accepts uncompressed
// PCM of 1 or 2 channels at 8 or 16 bits whose header fields agree with each other
// and whose chunks lie inside the image; other chunks are skipped. Anything else,
// and a clip without frames, gives nullopt.
std::optional<WaveClip> ParseWaveFile(std::span<const std::byte> image);

}  // namespace vellmora
