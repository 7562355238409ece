// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/TargetMemory.h"

#include "core/Session.h"
#include "text/Gbk.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <vector>

namespace vellmora {

static_assert(std::endian::native == std::endian::little,
              "the game's values are little-endian and are copied as they lie in memory");

namespace {

constexpr uint32_t kPageSize = 4096;
constexpr uint32_t kTextChunkBytes = 256;

}  // namespace

TargetMemory::TargetMemory(ProcessMemory& memory) : memory_(memory) {}

template <typename T>
bool TargetMemory::ReadValue(int32_t pid, uint32_t address, T* value) const {
  std::array<std::byte, sizeof(T)> bytes;
  if (!memory_.Read(pid, address, bytes)) {
    return false;
  }
  *value = std::bit_cast<T>(bytes);
  return true;
}

template <typename T>
bool TargetMemory::WriteValue(int32_t pid, uint32_t address, T value) const {
  const auto bytes = std::bit_cast<std::array<std::byte, sizeof(T)>>(value);
  return Write(pid, address, bytes);
}

bool TargetMemory::Write(int32_t pid, uint32_t address, std::span<const std::byte> bytes) const {
  if (recorder_ == nullptr || !recorder_->IsRecording(pid)) {
    return memory_.Write(pid, address, bytes).ok;
  }
  // The bytes this write replaces, read just before it: what an undo puts back.
  std::array<std::byte, 16> small;
  std::vector<std::byte> large;
  std::span<std::byte> replaced(small.data(), bytes.size());
  if (bytes.size() > small.size()) {
    large.resize(bytes.size());
    replaced = large;
  }
  const bool replacedKnown = memory_.Read(pid, address, replaced).ok;
  if (!memory_.Write(pid, address, bytes).ok) {
    return false;
  }
  recorder_->Recorded(pid, address, replaced, replacedKnown, bytes);
  return true;
}

int32_t TargetMemory::ReadInt32(int32_t pid, uint32_t address) const {
  int32_t value = 0;
  return ReadValue(pid, address, &value) ? value : kFailedInt;
}

uint32_t TargetMemory::ReadPointer(int32_t pid, uint32_t address) const {
  return static_cast<uint32_t>(ReadInt32(pid, address));
}

int32_t TargetMemory::FlipInt32(int32_t pid, uint32_t address) const {
  const int32_t now = ReadInt32(pid, address) == 0 ? 1 : 0;
  WriteInt32(pid, address, now);
  return now;
}

uint8_t TargetMemory::FlipByte(int32_t pid, uint32_t address) const {
  const uint8_t now = ReadByte(pid, address) == 0 ? 1 : 0;
  WriteByte(pid, address, now);
  return now;
}

int16_t TargetMemory::ReadInt16(int32_t pid, uint32_t address) const {
  int16_t value = 0;
  return ReadValue(pid, address, &value) ? value : static_cast<int16_t>(kFailedInt);
}

uint8_t TargetMemory::ReadByte(int32_t pid, uint32_t address) const {
  uint8_t value = 0;
  return ReadValue(pid, address, &value) ? value : kFailedByte;
}

float TargetMemory::ReadFloat(int32_t pid, uint32_t address) const {
  float value = 0;
  return ReadValue(pid, address, &value) ? value : static_cast<float>(kFailedFloat);
}

double TargetMemory::ReadDouble(int32_t pid, uint32_t address) const {
  double value = 0;
  return ReadValue(pid, address, &value) ? value : kFailedFloat;
}

bool TargetMemory::ReadBytes(int32_t pid, uint32_t address, std::span<std::byte> out) const {
  return memory_.Read(pid, address, out).ok;
}

size_t TargetMemory::ReadRanges(int32_t pid,
                                std::span<const ProcessMemory::ReadRange> ranges) const {
  return memory_.ReadRanges(pid, ranges);
}

QByteArray TargetMemory::ReadBytesToRegionEnd(int32_t pid, uint32_t address) const {
  // Read in chunks that never cross a page, so that the usual short text costs one
  // transfer. The region's end is asked for only when a text runs on into a further
  // page (a neighbouring mapping may start right there) or a chunk cannot be read
  // whole (the region may end inside it).
  QByteArray text;
  std::array<std::byte, kTextChunkBytes> chunk;
  std::optional<uint64_t> regionEnd;
  auto knowRegionEnd = [&] {
    if (!regionEnd) {
      regionEnd = memory_.RegionEnd(pid, address).value_or(0);
    }
    return *regionEnd;
  };
  uint64_t position = address;
  while (text.size() < static_cast<qsizetype>(kMaxTextBytes)) {
    if (position > UINT32_MAX) {
      break;
    }
    if (position != address && position % kPageSize == 0 && position >= knowRegionEnd()) {
      break;
    }
    const uint64_t pageEnd = (position / kPageSize + 1) * kPageSize;
    size_t size = static_cast<size_t>(std::min<uint64_t>(kTextChunkBytes, pageEnd - position));
    if (regionEnd && *regionEnd > position) {
      size = static_cast<size_t>(std::min<uint64_t>(size, *regionEnd - position));
    }
    const std::span<std::byte> part(chunk.data(), size);
    if (!memory_.Read(pid, static_cast<uint32_t>(position), part)) {
      const bool regionEndsInside =
          !regionEnd && knowRegionEnd() > position && knowRegionEnd() < position + size;
      if (regionEndsInside) {
        continue;  // read again up to the region's end
      }
      return {};
    }
    const auto nul = std::find(part.begin(), part.end(), std::byte{0});
    text.append(reinterpret_cast<const char*>(part.data()), nul - part.begin());
    if (nul != part.end() || (regionEnd && position + size >= *regionEnd)) {
      break;
    }
    position += size;
  }
  if (text.size() > static_cast<qsizetype>(kMaxTextBytes)) {
    text.truncate(kMaxTextBytes);
  }
  return text;
}

std::optional<uint64_t> TargetMemory::RegionEnd(int32_t pid, uint32_t address) const {
  return memory_.RegionEnd(pid, address);
}

QString TargetMemory::ReadTextToRegionEnd(int32_t pid, uint32_t address) const {
  const QByteArray bytes = ReadBytesToRegionEnd(pid, address);
  // Plain ASCII (version texts, most ids) is the same in GBK; setting up the GBK
  // converter costs more than the read itself.
  const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) {
    return QString::fromLatin1(bytes);
  }
  return gbk::Decode(bytes);
}

bool TargetMemory::WriteInt32(int32_t pid, uint32_t address, int64_t value) const {
  return WriteValue(pid, address, static_cast<uint32_t>(value));
}

bool TargetMemory::WriteInt16(int32_t pid, uint32_t address, int64_t value) const {
  return WriteValue(pid, address, static_cast<uint16_t>(value));
}

bool TargetMemory::WriteByte(int32_t pid, uint32_t address, int64_t value) const {
  return WriteValue(pid, address, static_cast<uint8_t>(value));
}

bool TargetMemory::WriteFloat(int32_t pid, uint32_t address, float value) const {
  return WriteValue(pid, address, value);
}

bool TargetMemory::WriteDouble(int32_t pid, uint32_t address, double value) const {
  return WriteValue(pid, address, value);
}

bool TargetMemory::WriteBytes(int32_t pid, uint32_t address,
                              std::span<const std::byte> bytes) const {
  return Write(pid, address, bytes);
}

bool TargetMemory::WriteText(int32_t pid, uint32_t address, const QString& text) const {
  QByteArray bytes = gbk::Encode(text);
  bytes.append('\0');
  return WriteBytes(pid, address, std::as_bytes(std::span(bytes.constData(), bytes.size())));
}

bool TargetMemory::IsAccessDenied(int32_t pid, uint32_t address) const {
  std::array<std::byte, 1> probe;
  return memory_.Read(pid, address, probe).accessDenied();
}

bool TargetMemory::IsProcessGone(int32_t pid, uint32_t address) const {
  std::array<std::byte, 1> probe;
  return memory_.Read(pid, address, probe).processGone();
}

bool IsInBattle(const TargetMemory& memory, const Session& session) {
  return memory.ReadInt32(session.TargetPid, session.addresses.GameModeAddr) == kBattleMode;
}

}  // namespace vellmora
