// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <span>

#include "core/WriteRecorder.h"
#include "platform/ProcessMemory.h"

namespace vellmora {

// The typed readers and writers every feature uses on the game's memory. Each call
// is exactly one transfer of the field's width (text: one per chunk) of the memory it is
// given; nothing is held open. (The window gives it TickReads, which answers the reads of
// its timers' beats from one gathered transfer.) Readers give a fixed failure value, writers report
// success, nothing throws. Text in the game is GBK and is converted here, at the edge. Used from
// the window's thread only (the GBK converters are kept between calls).
class TargetMemory {
 public:
  static constexpr int32_t kFailedInt = -1;
  static constexpr uint8_t kFailedByte = 0;
  static constexpr double kFailedFloat = -1.0;
  // Longest text a read returns: names and version texts are a few dozen bytes, and a
  // pointer into a large unterminated buffer must not turn into a huge read.
  static constexpr size_t kMaxTextBytes = 64 * 1024;

  explicit TargetMemory(ProcessMemory& memory);

  // Every write is also reported to `recorder` (none: nullptr) while it records.
  void SetRecorder(WriteRecorder* recorder) { recorder_ = recorder; }

  int32_t ReadInt32(int32_t pid, uint32_t address) const;
  int16_t ReadInt16(int32_t pid, uint32_t address) const;
  uint8_t ReadByte(int32_t pid, uint32_t address) const;
  float ReadFloat(int32_t pid, uint32_t address) const;
  double ReadDouble(int32_t pid, uint32_t address) const;
  // The 32-bit pointer stored at `address`. A failed read gives 0xFFFFFFFF: the offsets added
  // to it wrap to low addresses the game never maps, so the reads and writes that follow a
  // broken chain fail harmlessly.
  uint32_t ReadPointer(int32_t pid, uint32_t address) const;
  // `out.size()` bytes from `address` in one transfer; false (and `out` unspecified) when
  // they cannot all be read.
  bool ReadBytes(int32_t pid, uint32_t address, std::span<std::byte> out) const;
  // Several ranges in one transfer where the system allows; how many ranges, from the first,
  // were read whole (see FieldBatch for the typed side).
  size_t ReadRanges(int32_t pid, std::span<const ProcessMemory::ReadRange> ranges) const;
  // The GBK text from `address` up to its first NUL, or up to the end of the memory
  // region that holds it; empty when nothing can be read.
  QString ReadTextToRegionEnd(int32_t pid, uint32_t address) const;
  // The same bytes, undecoded.
  QByteArray ReadBytesToRegionEnd(int32_t pid, uint32_t address) const;
  // The end of the run of readable memory that holds `address` (the first address past it);
  // none when nothing is readable there.
  std::optional<uint64_t> RegionEnd(int32_t pid, uint32_t address) const;

  // Integer writers keep the low 32, 16 or 8 bits of the value.
  bool WriteInt32(int32_t pid, uint32_t address, int64_t value) const;
  bool WriteInt16(int32_t pid, uint32_t address, int64_t value) const;
  bool WriteByte(int32_t pid, uint32_t address, int64_t value) const;
  bool WriteFloat(int32_t pid, uint32_t address, float value) const;
  bool WriteDouble(int32_t pid, uint32_t address, double value) const;
  bool WriteBytes(int32_t pid, uint32_t address, std::span<const std::byte> bytes) const;
  // Switches one of the game's on/off flags: writes 1 over a 0 and 0 over anything else, in
  // the flag's width; gives what it wrote.
  int32_t FlipInt32(int32_t pid, uint32_t address) const;
  uint8_t FlipByte(int32_t pid, uint32_t address) const;
  // The text's GBK bytes followed by one NUL.
  bool WriteText(int32_t pid, uint32_t address, const QString& text) const;

  // Whether the system refuses to let this tool read the process at all (another
  // user's process, or a ptrace restriction), as opposed to a missing address.
  bool IsAccessDenied(int32_t pid, uint32_t address) const;
  // Whether reading at `address` fails because process `pid` has ended.
  bool IsProcessGone(int32_t pid, uint32_t address) const;

 private:
  template <typename T>
  bool ReadValue(int32_t pid, uint32_t address, T* value) const;
  template <typename T>
  bool WriteValue(int32_t pid, uint32_t address, T value) const;

  // The one place every write goes through; reads the replaced bytes first while recorded.
  bool Write(int32_t pid, uint32_t address, std::span<const std::byte> bytes) const;

  ProcessMemory& memory_;
  WriteRecorder* recorder_ = nullptr;
};

struct Session;

// The game's mode word (GameModeAddr) holds this during a battle.
inline constexpr int32_t kBattleMode = 5;

// True while the attached game is in a battle: its mode word, found through the session's
// address table, is 5. Before a supported game was resolved the row is 0 and the read fails:
// not in battle.
bool IsInBattle(const TargetMemory& memory, const Session& session);

}  // namespace vellmora
