// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "platform/ProcessMemory.h"

namespace vellmora {

// The game's memory as the window's timers read it on their beats (TimerBeats). The reads
// the timers of a beat made on its last tick are taken in one gathered transfer when the beat
// begins (beats that tick on one wake-up, together), and a read during the beat that lies within
// one of them is answered from it: the fifty locks and automatic modes that tick together read the
// game mode, the battle and the party's units once a beat instead of once each. What a beat wrote
// is taken ahead with its reads, and a write of the very bytes the game held when the beat began is
// not sent: a lock writes only what has moved. A write that is sent puts its bytes into what the
// beat holds, so a read after it is answered as the game stands after it (one that fails sends the
// reads of what it overlaps to the game). Reads that failed are not taken again ahead of time, and
// outside a beat (a click, a hotkey, the attach steps) every read and write goes to the game.
class TickReads final : public ProcessMemory {
 public:
  explicit TickReads(ProcessMemory& memory) : memory_(memory) {}

  // Around the ticks of one wake-up of the beats `beats` (their periods): each wake-up of the
  // same beats takes ahead what the last one read. The 500 ms beat alone and the 500 ms beat
  // with the 1000 ms one on it read different fields.
  void BeginBeats(std::vector<int> beats);
  void BeginBeat(int beat) { BeginBeats({beat}); }
  void EndBeat();

  TransferResult Read(int32_t pid, uint32_t address, std::span<std::byte> out) override;
  TransferResult Write(int32_t pid, uint32_t address, std::span<const std::byte> in) override;
  size_t ReadRanges(int32_t pid, std::span<const ReadRange> ranges) override;
  std::optional<uint64_t> RegionEnd(int32_t pid, uint32_t address) override;

  // Stretches taken ahead at most, and the longest one: what a beat's timers read is a few
  // dozen fields and runs; a long text read stays a read of its own.
  static constexpr size_t kMaxStretches = 512;
  static constexpr uint32_t kMaxStretchBytes = 4096;

 private:
  struct Stretch {
    int32_t pid = 0;
    uint32_t address = 0;
    uint32_t size = 0;
    auto operator<=>(const Stretch&) const = default;
  };
  struct Held {
    Stretch stretch;
    size_t offset = 0;  // into held_
  };
  void Note(int32_t pid, uint32_t address, size_t size);
  // The held stretch that holds all of [address, address + size), or nothing.
  const Held* Holding(int32_t pid, uint32_t address, size_t size) const;
  // The held bytes of `address`, which lies in `held`.
  std::byte* HeldAt(const Held& held, uint32_t address);
  void TakeAhead(const std::vector<Stretch>& stretches);

  ProcessMemory& memory_;
  int depth_ = 0;  // beats begun and not ended: a tick may run a nested event loop
  std::vector<int> beats_;
  std::map<std::vector<int>, std::vector<Stretch>> lastRead_;  // by the beats of a wake-up
  std::vector<Stretch> read_;                                  // this beat's reads so far
  std::vector<Held> held_;                                     // taken ahead, by address
  std::vector<std::byte> heldBytes_;
};

}  // namespace vellmora
