// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QCheckBox;

namespace vellmora {

class FormTimer;
class Sounds;

// Every lock is a check box paired with a timer whose period is the lock's state
// (0 = off). A click, or a hotkey press that clicks the box, toggles the timer between
// 0 and 500 ms and sets the check mark to match, whatever the click did to it.
inline constexpr int kLockPeriodMs = 500;

void ToggleLock(FormTimer& timer, QCheckBox& box, Sounds& sounds);

// Makes `box` the switch of `timer`: its clicks run ToggleLock.
void ConnectLock(QCheckBox& box, FormTimer& timer, Sounds& sounds);

}  // namespace vellmora
