// SPDX-License-Identifier: GPL-3.0-or-later
#include "misc/InterfaceObjects.h"

#include "core/GameObjects.h"
#include "misc/MiscLayout.h"

namespace vellmora::misc {

namespace {

uint32_t PointerAt(const AppContext& context, uint32_t address) {
  return context.memory.ReadPointer(context.session.TargetPid, address);
}

uint32_t Interface(const AppContext& context) {
  return InterfaceObject(context.memory, context.session);
}

}  // namespace

uint32_t SpiritWheel(const AppContext& context) {
  return PointerAt(context, Interface(context) + kWheelPointer);
}

uint32_t WheelEntry(const AppContext& context, int k) {
  const uint32_t entries = PointerAt(context, SpiritWheel(context) + kWheelEntryList);
  return PointerAt(context, entries + 4 * static_cast<uint32_t>(k));
}

uint32_t Minimap(const AppContext& context) {
  return PointerAt(context, PointerAt(context, Interface(context) + kMinimapPointer));
}

}  // namespace vellmora::misc
