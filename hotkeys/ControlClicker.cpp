// SPDX-License-Identifier: GPL-3.0-or-later
#include "hotkeys/ControlClicker.h"

#include <QAbstractButton>
#include <QWidget>

namespace vellmora {

QAbstractButton* WidgetControlClicker::FindControl(const QString& objectName) {
  auto* button = root_.findChild<QAbstractButton*>(objectName);
  while (button == nullptr && makeNextPage_ && makeNextPage_()) {
    button = root_.findChild<QAbstractButton*>(objectName);
  }
  return button;
}

bool WidgetControlClicker::ClickControl(const QString& objectName) {
  QAbstractButton* button = FindControl(objectName);
  if (button == nullptr) {
    return false;
  }
  button->click();
  return true;
}

}  // namespace vellmora
