// SPDX-License-Identifier: GPL-3.0-or-later
#include "misc/GameObjects.h"

#include "misc/MiscLayout.h"

namespace vellmora::misc {

namespace {

uint32_t PointerAt(const AppContext& context, uint32_t address) {
  return context.memory.ReadPointer(context.session.TargetPid, address);
}

}  // namespace

uint32_t InterfaceObject(const AppContext& context) {
  return PointerAt(context, context.session.addresses.InterfacePtrAddr);
}

uint32_t SpiritWheel(const AppContext& context) {
  return PointerAt(context, InterfaceObject(context) + kWheelPointer);
}

uint32_t WheelEntry(const AppContext& context, int k) {
  const uint32_t entries = PointerAt(context, SpiritWheel(context) + kWheelEntryList);
  return PointerAt(context, entries + 4 * static_cast<uint32_t>(k));
}

uint32_t BattleBlock(const AppContext& context) {
  const uint32_t battle = PointerAt(context, context.session.addresses.BattleAddr);
  return PointerAt(context, battle + kBattleBlockPointer);
}

uint32_t Minimap(const AppContext& context) {
  return PointerAt(context, PointerAt(context, InterfaceObject(context) + kMinimapPointer));
}

}  // namespace vellmora::misc
