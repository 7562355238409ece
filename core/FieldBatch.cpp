// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FieldBatch.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace vellmora {

void FieldBatch::Add(uint32_t address, uint32_t size) {
  stretches_.push_back({address, size, bytes_.size(), false});
  bytes_.resize(bytes_.size() + size);
}

void FieldBatch::Read() {
  std::vector<ProcessMemory::ReadRange> ranges;
  ranges.reserve(stretches_.size() - firstUnread_);
  for (size_t i = firstUnread_; i < stretches_.size(); ++i) {
    const Stretch& stretch = stretches_[i];
    ranges.push_back({stretch.address, std::span(bytes_).subspan(stretch.offset, stretch.size)});
  }
  // A gathered read stops at the first stretch it cannot read; the ones after it are read
  // together again, so that one missing object costs one transfer more, not one per field.
  size_t next = 0;
  while (next < ranges.size()) {
    const size_t whole = memory_.ReadRanges(pid_, std::span(ranges).subspan(next));
    for (size_t i = next; i < next + whole; ++i) {
      stretches_[firstUnread_ + i].whole = true;
    }
    next += whole + 1;
  }
  firstUnread_ = stretches_.size();
}

FieldBatch FieldBatch::ReadEach(const TargetMemory& memory, int32_t pid,
                                std::span<const uint32_t> records, uint32_t offset, uint32_t size) {
  FieldBatch fields(memory, pid);
  for (uint32_t record : records) {
    fields.Add(record + offset, size);
  }
  fields.Read();
  return fields;
}

bool FieldBatch::allReadWhole() const {
  return std::all_of(stretches_.begin(), stretches_.begin() + static_cast<ptrdiff_t>(firstUnread_),
                     [](const Stretch& stretch) { return stretch.whole; });
}

template <typename T>
std::optional<T> FieldBatch::Held(uint32_t address) const {
  const auto holds = [address](const Stretch& stretch) {
    return stretch.whole && address >= stretch.address &&
           uint64_t{address} + sizeof(T) <= uint64_t{stretch.address} + stretch.size;
  };
  const auto stretch = std::find_if(stretches_.begin(), stretches_.end(), holds);
  if (stretch == stretches_.end()) {
    return std::nullopt;
  }
  std::array<std::byte, sizeof(T)> bytes;
  std::memcpy(bytes.data(), bytes_.data() + stretch->offset + (address - stretch->address),
              sizeof(T));
  return std::bit_cast<T>(bytes);
}

template <typename T>
T FieldBatch::Field(uint32_t address,
                    T (TargetMemory::*readOnItsOwn)(int32_t, uint32_t) const) const {
  const std::optional<T> held = Held<T>(address);
  return held ? *held : (memory_.*readOnItsOwn)(pid_, address);
}

int32_t FieldBatch::ReadInt32(uint32_t address) const {
  return Field(address, &TargetMemory::ReadInt32);
}

int16_t FieldBatch::ReadInt16(uint32_t address) const {
  return Field(address, &TargetMemory::ReadInt16);
}

uint8_t FieldBatch::ReadByte(uint32_t address) const {
  return Field(address, &TargetMemory::ReadByte);
}

float FieldBatch::ReadFloat(uint32_t address) const {
  return Field(address, &TargetMemory::ReadFloat);
}

}  // namespace vellmora
