// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vellmora::test {

// Little-endian fields and tags of RIFF images, read and written byte by byte so
// that the checks do not depend on the code under test.

inline uint32_t ReadLe(std::span<const std::byte> bytes, size_t offset, size_t width) {
  uint32_t value = 0;
  for (size_t i = 0; i < width; ++i) {
    value |= std::to_integer<uint32_t>(bytes[offset + i]) << (8 * i);
  }
  return value;
}

inline std::string ReadTag(std::span<const std::byte> bytes, size_t offset) {
  std::string tag;
  for (size_t i = 0; i < 4; ++i) {
    tag += static_cast<char>(bytes[offset + i]);
  }
  return tag;
}

using Bytes = std::vector<std::byte>;

inline void AppendLe(Bytes& bytes, uint32_t value, size_t width) {
  for (size_t i = 0; i < width; ++i) {
    bytes.push_back(static_cast<std::byte>(value >> (8 * i)));
  }
}

inline void AppendText(Bytes& bytes, std::string_view text) {
  for (char c : text) {
    bytes.push_back(static_cast<std::byte>(c));
  }
}

// A chunk whose size field says `sizeField`, holding `payload`, padded to even length.
inline Bytes ChunkWithSizeField(std::string_view id, const Bytes& payload, uint32_t sizeField) {
  Bytes chunk;
  AppendText(chunk, id);
  AppendLe(chunk, sizeField, 4);
  chunk.insert(chunk.end(), payload.begin(), payload.end());
  if (payload.size() % 2 != 0) {
    chunk.push_back(std::byte{0});
  }
  return chunk;
}

inline Bytes Chunk(std::string_view id, const Bytes& payload) {
  return ChunkWithSizeField(id, payload, static_cast<uint32_t>(payload.size()));
}

struct PcmFields {
  uint16_t formatTag = 1;
  uint16_t channels = 1;
  uint32_t framesPerSecond = 8000;
  uint32_t bytesPerSecond = 16000;
  uint16_t blockAlign = 2;
  uint16_t bitsPerSample = 16;
};

inline Bytes FormatPayload(const PcmFields& fields) {
  Bytes payload;
  AppendLe(payload, fields.formatTag, 2);
  AppendLe(payload, fields.channels, 2);
  AppendLe(payload, fields.framesPerSecond, 4);
  AppendLe(payload, fields.bytesPerSecond, 4);
  AppendLe(payload, fields.blockAlign, 2);
  AppendLe(payload, fields.bitsPerSample, 2);
  return payload;
}

// "RIFF", the size of what follows, "WAVE" and the chunks in order.
inline Bytes RiffWave(std::initializer_list<Bytes> chunks) {
  Bytes body;
  AppendText(body, "WAVE");
  for (const Bytes& chunk : chunks) {
    body.insert(body.end(), chunk.begin(), chunk.end());
  }
  Bytes image;
  AppendText(image, "RIFF");
  AppendLe(image, static_cast<uint32_t>(body.size()), 4);
  image.insert(image.end(), body.begin(), body.end());
  return image;
}

inline Bytes ToBytes(std::initializer_list<int> values) {
  Bytes bytes;
  for (int value : values) {
    bytes.push_back(static_cast<std::byte>(value));
  }
  return bytes;
}

}  // namespace vellmora::test
