// SPDX-License-Identifier: GPL-3.0-or-later
#include "misc/MiscCommon.h"

#include "misc/MiscLayout.h"

namespace vellmora::misc {

uint32_t GameAccess::Interface() const {
  return Pointer(addresses().InterfacePtrAddr);
}

uint32_t GameAccess::Wheel() const {
  return Pointer(Interface() + kWheelPointer);
}

uint32_t GameAccess::WheelEntry(int k) const {
  return Pointer(Pointer(Wheel() + kWheelEntryList) + 4 * static_cast<uint32_t>(k));
}

uint32_t GameAccess::BattleBlock() const {
  return Pointer(Pointer(addresses().BattleAddr) + kBattleBlockPointer);
}

uint32_t GameAccess::Minimap() const {
  return Pointer(Pointer(Interface() + kMinimapPointer));
}

}  // namespace vellmora::misc
