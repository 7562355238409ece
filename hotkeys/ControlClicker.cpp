// SPDX-License-Identifier: GPL-3.0-or-later
#include "hotkeys/ControlClicker.h"

#include <QAbstractButton>
#include <QWidget>

namespace vellmora {

bool WidgetControlClicker::ClickControl(const QString& objectName) {
  auto* button = root_.findChild<QAbstractButton*>(objectName);
  while (button == nullptr && makeNextPage_ && makeNextPage_()) {
    button = root_.findChild<QAbstractButton*>(objectName);
  }
  if (button == nullptr) {
    return false;
  }
  button->click();
  return true;
}

}  // namespace vellmora
