// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/TickReads.h"

#include <algorithm>
#include <cstring>

namespace vellmora {

void TickReads::BeginBeats(std::vector<int> beats) {
  if (depth_++ > 0) {
    return;
  }
  beats_ = std::move(beats);
  read_.clear();
  const auto last = lastRead_.find(beats_);
  if (last != lastRead_.end()) {
    TakeAhead(last->second);
  }
}

void TickReads::EndBeat() {
  if (depth_ == 0 || --depth_ > 0) {
    return;
  }
  std::sort(read_.begin(), read_.end());
  read_.erase(std::unique(read_.begin(), read_.end()), read_.end());
  if (read_.size() > kMaxStretches) {
    read_.resize(kMaxStretches);
  }
  lastRead_[beats_] = std::move(read_);
  read_.clear();
  held_.clear();
  heldBytes_.clear();
}

void TickReads::TakeAhead(const std::vector<Stretch>& stretches) {
  held_.clear();
  heldBytes_.clear();
  size_t total = 0;
  for (const Stretch& stretch : stretches) {
    total += stretch.size;
  }
  heldBytes_.resize(total);
  // One gathered read for each process's stretches (they are sorted by process); it stops at
  // the first stretch it cannot read, and the ones after it are read together again.
  std::vector<ReadRange> ranges;
  std::vector<Held> asked;
  size_t offset = 0;
  for (size_t first = 0; first < stretches.size();) {
    const int32_t pid = stretches[first].pid;
    ranges.clear();
    asked.clear();
    size_t end = first;
    for (; end < stretches.size() && stretches[end].pid == pid; ++end) {
      const Stretch& stretch = stretches[end];
      ranges.push_back({stretch.address, std::span(heldBytes_).subspan(offset, stretch.size)});
      asked.push_back({stretch, offset});
      offset += stretch.size;
    }
    for (size_t next = 0; next < ranges.size();) {
      const size_t whole = memory_.ReadRanges(pid, std::span(ranges).subspan(next));
      held_.insert(held_.end(), asked.begin() + static_cast<std::ptrdiff_t>(next),
                   asked.begin() + static_cast<std::ptrdiff_t>(next + whole));
      next += whole + 1;
    }
    first = end;
  }
}

const TickReads::Held* TickReads::Holding(int32_t pid, uint32_t address, size_t size) const {
  // held_ is sorted by process and address; stretches may overlap, so look at every one that
  // starts at or before `address`, nearest first.
  auto after =
      std::upper_bound(held_.begin(), held_.end(), Stretch{pid, address, UINT32_MAX},
                       [](const Stretch& key, const Held& held) { return key < held.stretch; });
  while (after != held_.begin()) {
    --after;
    const Stretch& stretch = after->stretch;
    if (stretch.pid != pid) {
      break;
    }
    if (uint64_t{address} + size <= uint64_t{stretch.address} + stretch.size) {
      return &*after;
    }
  }
  return nullptr;
}

std::byte* TickReads::HeldAt(const Held& held, uint32_t address) {
  return heldBytes_.data() + held.offset + (address - held.stretch.address);
}

void TickReads::Note(int32_t pid, uint32_t address, size_t size) {
  if (size > 0 && size <= kMaxStretchBytes && read_.size() < 4 * kMaxStretches) {
    read_.push_back({pid, address, static_cast<uint32_t>(size)});
  }
}

TransferResult TickReads::Read(int32_t pid, uint32_t address, std::span<std::byte> out) {
  if (depth_ == 0) {
    return memory_.Read(pid, address, out);
  }
  if (const Held* held = Holding(pid, address, out.size())) {
    std::memcpy(out.data(), HeldAt(*held, address), out.size());
    Note(pid, address, out.size());
    return TransferResult::Success();
  }
  const TransferResult result = memory_.Read(pid, address, out);
  if (result) {
    Note(pid, address, out.size());
  }
  return result;
}

size_t TickReads::ReadRanges(int32_t pid, std::span<const ReadRange> ranges) {
  if (depth_ == 0) {
    return memory_.ReadRanges(pid, ranges);
  }
  size_t answered = 0;
  for (; answered < ranges.size(); ++answered) {
    const ReadRange& range = ranges[answered];
    const Held* held = Holding(pid, range.address, range.out.size());
    if (!held) {
      break;
    }
    std::memcpy(range.out.data(), HeldAt(*held, range.address), range.out.size());
  }
  const size_t whole = answered == ranges.size()
                           ? answered
                           : answered + memory_.ReadRanges(pid, ranges.subspan(answered));
  for (size_t i = 0; i < whole; ++i) {
    Note(pid, ranges[i].address, ranges[i].out.size());
  }
  return whole;
}

TransferResult TickReads::Write(int32_t pid, uint32_t address, std::span<const std::byte> in) {
  if (depth_ == 0 || in.empty()) {
    return memory_.Write(pid, address, in);
  }
  // What a beat writes is taken ahead on its next tick with its reads: a lock whose value
  // the game still holds as of the beat's start has nothing to write. Under Wine every
  // write is a request that stops the game's thread; most locked values sit still.
  Note(pid, address, in.size());
  if (const Held* held = Holding(pid, address, in.size())) {
    if (std::equal(in.begin(), in.end(), HeldAt(*held, address))) {
      return TransferResult::Success();
    }
  }
  const TransferResult result = memory_.Write(pid, address, in);
  // What the beat holds of the written bytes becomes what was written, so that the next
  // lock's read of the same record is answered as the game now stands. After a write that
  // failed, what it overlaps is read from the game again.
  const uint64_t end = uint64_t{address} + in.size();
  const auto overlap = [&](const Held& held) {
    const Stretch& stretch = held.stretch;
    return std::pair{std::max<uint64_t>(address, stretch.address),
                     std::min<uint64_t>(end, uint64_t{stretch.address} + stretch.size)};
  };
  if (!result) {
    std::erase_if(held_, [&](const Held& held) {
      const auto [from, to] = overlap(held);
      return held.stretch.pid == pid && from < to;
    });
    return result;
  }
  for (const Held& held : held_) {
    const auto [from, to] = overlap(held);
    if (held.stretch.pid == pid && from < to) {
      std::copy(in.begin() + static_cast<std::ptrdiff_t>(from - address),
                in.begin() + static_cast<std::ptrdiff_t>(to - address),
                HeldAt(held, static_cast<uint32_t>(from)));
    }
  }
  return result;
}

std::optional<uint64_t> TickReads::RegionEnd(int32_t pid, uint32_t address) {
  return memory_.RegionEnd(pid, address);
}

}  // namespace vellmora
