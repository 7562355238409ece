// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FormNames.h"

#include <QWidget>

namespace vellmora {

QHash<QString, QWidget*> ControlsByName(const QWidget& window) {
  QHash<QString, QWidget*> byName;
  for (QWidget* control : window.findChildren<QWidget*>()) {
    if (!control->objectName().isEmpty()) {
      byName.insert(control->objectName(), control);
    }
  }
  return byName;
}

}  // namespace vellmora
