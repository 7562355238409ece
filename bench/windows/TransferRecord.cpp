// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/windows/TransferRecord.h"

#include <sstream>

namespace vellmora::bench {

// The time is written before std::hex takes effect, so it is decimal while addresses and sizes are
// hexadecimal: a Read at 1500 ms of 16 bytes from 0x4a0 becomes "1500 R 4a0 10". FromLine relies
// on the same order.
std::string RecordedTransfer::ToLine() const {
  std::ostringstream line;
  line << atMs << ' ' << static_cast<char>(kind) << std::hex;
  switch (kind) {
    case Kind::Read:
      line << ' ' << address << ' ' << size;
      break;
    case Kind::RegionEnd:
      line << ' ' << address;
      break;
    case Kind::Write:
      line << ' ' << address << ' ';
      for (const std::byte value : bytes) {
        // Two digits per byte keep leading zeros, so 0x05 gives "05", and with no spaces between
        // them all the bytes read back as one word.
        constexpr char kDigits[] = "0123456789abcdef";
        line << kDigits[std::to_integer<int>(value) >> 4]
             << kDigits[std::to_integer<int>(value) & 15];
      }
      break;
    case Kind::Gathered:
      for (const auto& [rangeAddress, rangeSize] : ranges) {
        line << ' ' << rangeAddress << ':' << rangeSize;
      }
      break;
  }
  return line.str();
}

// Reads back what ToLine writes, switching to hexadecimal at the same point, after the time and
// the kind.
std::optional<RecordedTransfer> RecordedTransfer::FromLine(const std::string& text) {
  std::istringstream line(text);
  RecordedTransfer transfer;
  char kind = 0;
  if (!(line >> transfer.atMs >> kind)) {
    return std::nullopt;
  }
  line >> std::hex;
  // Kind has char as its underlying type, so any letter can be cast; one that names no kind
  // matches no case and reaches the final return.
  transfer.kind = static_cast<Kind>(kind);
  switch (transfer.kind) {
    case Kind::Read:
      if (!(line >> transfer.address >> transfer.size)) {
        return std::nullopt;
      }
      return transfer;
    case Kind::RegionEnd:
      if (!(line >> transfer.address)) {
        return std::nullopt;
      }
      return transfer;
    case Kind::Write: {
      std::string digits;
      // Each byte takes two digits, so an odd count is rejected. "4a05" gives 0x4a, then 0x05.
      if (!(line >> transfer.address >> digits) || digits.size() % 2 != 0) {
        return std::nullopt;
      }
      for (size_t at = 0; at < digits.size(); at += 2) {
        transfer.bytes.push_back(
            static_cast<std::byte>(std::stoi(digits.substr(at, 2), nullptr, 16)));
      }
      return transfer;
    }
    case Kind::Gathered: {
      std::string range;
      // Takes one "address:size" word at a time until the line ends, so a line without ranges
      // gives an empty list. The base is passed to stoul explicitly because the stream's std::hex
      // does not affect it.
      while (line >> range) {
        const size_t colon = range.find(':');
        if (colon == std::string::npos) {
          return std::nullopt;
        }
        transfer.ranges.emplace_back(std::stoul(range.substr(0, colon), nullptr, 16),
                                     std::stoul(range.substr(colon + 1), nullptr, 16));
      }
      return transfer;
    }
  }
  return std::nullopt;
}

// Drops everything before Start() or without an output file. The overrides call this before they
// forward, so the time is that of the request, not of its completion.
void RecordingProcessMemory::Record(RecordedTransfer transfer) {
  if (!started_ || out_ == nullptr) {
    return;
  }
  transfer.atMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - start_)
                      .count();
  std::fputs((transfer.ToLine() + "\n").c_str(), out_);
}

// Recorded whatever the result, so a failed read is in the recording too. The pid is left out: the
// replay supplies that of the game it finds.
TransferResult RecordingProcessMemory::Read(int32_t pid, uint32_t address,
                                            std::span<std::byte> out) {
  RecordedTransfer transfer;
  transfer.kind = RecordedTransfer::Kind::Read;
  transfer.address = address;
  transfer.size = static_cast<uint32_t>(out.size());
  Record(std::move(transfer));
  return inner_->Read(pid, address, out);
}

TransferResult RecordingProcessMemory::Write(int32_t pid, uint32_t address,
                                             std::span<const std::byte> in) {
  RecordedTransfer transfer;
  transfer.kind = RecordedTransfer::Kind::Write;
  transfer.address = address;
  transfer.bytes.assign(in.begin(), in.end());
  Record(std::move(transfer));
  return inner_->Write(pid, address, in);
}

size_t RecordingProcessMemory::ReadRanges(int32_t pid, std::span<const ReadRange> ranges) {
  RecordedTransfer transfer;
  transfer.kind = RecordedTransfer::Kind::Gathered;
  for (const ReadRange& range : ranges) {
    // Only the size of each buffer is kept, since the replay reads into buffers of its own.
    transfer.ranges.emplace_back(range.address, static_cast<uint32_t>(range.out.size()));
  }
  Record(std::move(transfer));
  return inner_->ReadRanges(pid, ranges);
}

std::optional<uint64_t> RecordingProcessMemory::RegionEnd(int32_t pid, uint32_t address) {
  RecordedTransfer transfer;
  transfer.kind = RecordedTransfer::Kind::RegionEnd;
  transfer.address = address;
  Record(std::move(transfer));
  return inner_->RegionEnd(pid, address);
}

}  // namespace vellmora::bench
