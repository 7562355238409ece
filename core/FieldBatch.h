// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/TargetMemory.h"

namespace vellmora {

// Fields of the game's memory read together. The stretches added are read by Read() in one
// transfer where the system allows (one more after each stretch that cannot be read), and the
// typed readers then answer from them. A field that lies in no stretch read whole (one the
// game's memory did not let be read, or one never added) is read on its own, so every reader
// answers what the TargetMemory reader of the same name answers for that field. The locks and
// refreshes that tick while the game runs read one field of each battle unit, or a run of fields of
// one record: one system call for all of them instead of one each.
class FieldBatch {
 public:
  FieldBatch(const TargetMemory& memory, int32_t pid) : memory_(memory), pid_(pid) {}

  // The `size` bytes from `address`, read at the next Read().
  void Add(uint32_t address, uint32_t size);
  // Reads the stretches added since the last Read().
  void Read();
  // The `size` bytes at `offset` from each of `records`, read: one field of each of several
  // units or records.
  static FieldBatch ReadEach(const TargetMemory& memory, int32_t pid,
                             std::span<const uint32_t> records, uint32_t offset, uint32_t size);

  // Whether every stretch read so far was read whole.
  bool allReadWhole() const;

  int32_t ReadInt32(uint32_t address) const;
  int16_t ReadInt16(uint32_t address) const;
  uint8_t ReadByte(uint32_t address) const;
  float ReadFloat(uint32_t address) const;

 private:
  struct Stretch {
    uint32_t address = 0;
    uint32_t size = 0;
    size_t offset = 0;  // into bytes_
    bool whole = false;
  };
  // The field from a stretch read whole, or nothing.
  template <typename T>
  std::optional<T> Held(uint32_t address) const;
  // The field from a stretch read whole, else read on its own by `readOnItsOwn`.
  template <typename T>
  T Field(uint32_t address, T (TargetMemory::*readOnItsOwn)(int32_t, uint32_t) const) const;

  const TargetMemory& memory_;
  int32_t pid_;
  std::vector<Stretch> stretches_;
  size_t firstUnread_ = 0;
  std::vector<std::byte> bytes_;
};

}  // namespace vellmora
