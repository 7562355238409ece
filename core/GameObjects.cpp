// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/GameObjects.h"

#include "core/Session.h"
#include "core/TargetMemory.h"

namespace vellmora {

namespace {

constexpr uint32_t kBattleBlockPointer = 0x10;  // in the battle object
constexpr uint32_t kExpTableOffset = 0x5b88;    // in the battle block

}  // namespace

uint32_t InterfaceObject(const TargetMemory& memory, const Session& session) {
  return memory.ReadPointer(session.TargetPid, session.addresses.InterfacePtrAddr);
}

uint32_t BattleBlock(const TargetMemory& memory, const Session& session) {
  const uint32_t battle = memory.ReadPointer(session.TargetPid, session.addresses.BattleAddr);
  return memory.ReadPointer(session.TargetPid, battle + kBattleBlockPointer);
}

uint32_t ExpTableAddr(const TargetMemory& memory, const Session& session) {
  return BattleBlock(memory, session) + kExpTableOffset;
}

}  // namespace vellmora
