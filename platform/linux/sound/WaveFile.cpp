// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/sound/WaveFile.h"

#include <cstring>
#include <string_view>

namespace vellmora {
namespace {

constexpr size_t kChunkHeaderSize = 8;
constexpr size_t kPcmFormatSize = 16;
constexpr uint16_t kPcmFormatTag = 1;
constexpr uint32_t kLowestRate = 1000;
constexpr uint32_t kHighestRate = 192000;

uint16_t ReadUint16(std::span<const std::byte> bytes, size_t offset) {
  return static_cast<uint16_t>(std::to_integer<uint16_t>(bytes[offset]) |
                               std::to_integer<uint16_t>(bytes[offset + 1]) << 8);
}

uint32_t ReadUint32(std::span<const std::byte> bytes, size_t offset) {
  return static_cast<uint32_t>(ReadUint16(bytes, offset)) |
         static_cast<uint32_t>(ReadUint16(bytes, offset + 2)) << 16;
}

bool HasTag(std::span<const std::byte> bytes, size_t offset, std::string_view tag) {
  return std::memcmp(bytes.data() + offset, tag.data(), tag.size()) == 0;
}

std::optional<WaveFormat> ParseFormat(std::span<const std::byte> payload) {
  if (payload.size() < kPcmFormatSize || ReadUint16(payload, 0) != kPcmFormatTag) {
    return std::nullopt;
  }
  WaveFormat format;
  format.channels = ReadUint16(payload, 2);
  format.framesPerSecond = ReadUint32(payload, 4);
  const uint32_t bytesPerSecond = ReadUint32(payload, 8);
  const uint16_t blockAlign = ReadUint16(payload, 12);
  format.bitsPerSample = ReadUint16(payload, 14);

  const bool supported = (format.channels == 1 || format.channels == 2) &&
                         (format.bitsPerSample == 8 || format.bitsPerSample == 16) &&
                         format.framesPerSecond >= kLowestRate &&
                         format.framesPerSecond <= kHighestRate;
  if (!supported || blockAlign != format.bytesPerFrame() ||
      bytesPerSecond != format.framesPerSecond * blockAlign) {
    return std::nullopt;
  }
  return format;
}

}  // namespace

std::optional<WaveClip> ParseWaveFile(std::span<const std::byte> image) {
  constexpr size_t kRiffHeaderSize = 12;
  if (image.size() < kRiffHeaderSize || !HasTag(image, 0, "RIFF") || !HasTag(image, 8, "WAVE")) {
    return std::nullopt;
  }
  // The RIFF size counts everything after its own field; bytes past it are not the clip's.
  const uint64_t riffEnd = uint64_t{ReadUint32(image, 4)} + 8;
  if (riffEnd > image.size()) {
    return std::nullopt;
  }
  const auto riff = image.first(static_cast<size_t>(riffEnd));

  std::optional<WaveFormat> format;
  size_t offset = kRiffHeaderSize;
  while (riff.size() - offset >= kChunkHeaderSize) {
    const uint32_t payloadSize = ReadUint32(riff, offset + 4);
    const size_t payloadOffset = offset + kChunkHeaderSize;
    if (payloadSize > riff.size() - payloadOffset) {
      return std::nullopt;
    }
    const auto payload = riff.subspan(payloadOffset, payloadSize);

    if (HasTag(riff, offset, "fmt ")) {
      format = ParseFormat(payload);
      if (!format) {
        return std::nullopt;
      }
    } else if (HasTag(riff, offset, "data")) {
      // A data chunk before the format cannot be read.
      if (!format || payload.empty() || payload.size() % format->bytesPerFrame() != 0) {
        return std::nullopt;
      }
      return WaveClip{*format, payload};
    }
    // Chunks start at even offsets: an odd payload is followed by one pad byte.
    offset = payloadOffset + payloadSize + payloadSize % 2;
    if (offset > riff.size()) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace vellmora
