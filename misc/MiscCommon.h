// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "app/AppContext.h"

class QWidget;

namespace vellmora::misc {

// The game as the miscellaneous groups use it: the attached process, the address table and
// the pointers they follow afresh for every read and write.
class GameAccess {
 public:
  explicit GameAccess(AppContext& context) : context_(context) {}

  int32_t pid() const { return context_.session.TargetPid; }
  const AddressTable& addresses() const { return context_.session.addresses; }
  const TargetMemory& memory() const { return context_.memory; }
  bool InBattle() const { return IsInBattle(context_.memory, context_.session); }

  // [address] as an address; a failed read gives 0xFFFFFFFF, whose later sums land on low
  // addresses that the game does not map, so the reads and writes after it fail harmlessly.
  uint32_t Pointer(uint32_t address) const {
    return static_cast<uint32_t>(context_.memory.ReadInt32(pid(), address));
  }
  int32_t Int(uint32_t address) const { return context_.memory.ReadInt32(pid(), address); }
  uint8_t Byte(uint32_t address) const { return context_.memory.ReadByte(pid(), address); }
  float Float(uint32_t address) const { return context_.memory.ReadFloat(pid(), address); }
  void WriteInt(uint32_t address, int64_t value) const {
    context_.memory.WriteInt32(pid(), address, value);
  }
  void WriteByte(uint32_t address, int64_t value) const {
    context_.memory.WriteByte(pid(), address, value);
  }
  void WriteFloat(uint32_t address, float value) const {
    context_.memory.WriteFloat(pid(), address, value);
  }

  // The interface object, the battle block and the objects they lead to.
  uint32_t Interface() const;
  uint32_t Wheel() const;
  uint32_t WheelEntry(int k) const;
  uint32_t BattleBlock() const;
  uint32_t Minimap() const;

 private:
  AppContext& context_;
};

}  // namespace vellmora::misc
