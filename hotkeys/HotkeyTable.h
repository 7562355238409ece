// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>
#include <array>
#include <cstdint>

namespace vellmora {

class ControlClicker;
class HotkeyEngine;

// One of the tool's key combinations and the control whose click it runs.
struct HotkeyBinding {
  int32_t key;          // virtual key
  int32_t modifiers;    // sum of HotkeyModifier values
  QStringView control;  // the control's objectName
};

inline constexpr size_t kHotkeyCount = 85;

// The tool's key combinations, in the order they are registered (so the row at
// position n gets the id HotkeyEngine::kFirstId + n). None has a second key.
const std::array<HotkeyBinding, kHotkeyCount>& HotkeyTable();

// Registers every row of the table, in order; a press clicks the row's control
// through `clicker`. A row whose control the window does not hold (its page is
// not built yet) is registered all the same and does nothing when pressed, so
// the ids never depend on which pages exist and a page added later answers its
// keys at once.
void RegisterHotkeyTable(HotkeyEngine& engine, ControlClicker& clicker);

}  // namespace vellmora
