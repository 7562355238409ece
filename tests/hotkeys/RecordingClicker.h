// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include "hotkeys/ControlClicker.h"

namespace vellmora::test {

// A window that holds every control and remembers which ones were clicked.
class RecordingClicker final : public ControlClicker {
 public:
  bool ClickControl(const QString& objectName) override {
    clicked.append(objectName);
    return true;
  }

  QStringList clicked;
};

}  // namespace vellmora::test
