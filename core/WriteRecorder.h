// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace vellmora {

// Keeps what the player's writes to the game replace, so that they can be taken back.
// TargetMemory asks before each write whether it is kept; only then does it read the bytes
// the write is about to replace (one read per write) and report both.
class WriteRecorder {
 public:
  virtual ~WriteRecorder() = default;

  // Whether a write to process `pid` now belongs to a player's action.
  virtual bool IsRecording(int32_t pid) const = 0;
  // A write that was made: the bytes it replaced (`replacedKnown` false when they could not
  // be read) and the bytes it wrote.
  virtual void Recorded(int32_t pid, uint32_t address, std::span<const std::byte> replaced,
                        bool replacedKnown, std::span<const std::byte> written) = 0;
};

}  // namespace vellmora
