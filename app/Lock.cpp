// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Lock.h"

#include <QCheckBox>

#include "app/Sounds.h"
#include "core/FormTimer.h"

namespace vellmora {

void ToggleLock(FormTimer& timer, QCheckBox& box, Sounds& sounds) {
  if (timer.period() == 0) {
    timer.setPeriod(kLockPeriodMs);
    box.setChecked(true);
    sounds.PlayOnSound();
  } else {
    timer.setPeriod(0);
    box.setChecked(false);
    sounds.PlayOffSound();
  }
}

void ConnectLock(QCheckBox& box, FormTimer& timer, Sounds& sounds) {
  QObject::connect(&box, &QCheckBox::clicked, &timer,
                   [&timer, &box, &sounds] { ToggleLock(timer, box, sounds); });
}

}  // namespace vellmora
