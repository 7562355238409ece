// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>

class QWidget;

namespace vellmora {

// The form's numbered control names: FormName("编辑框", 23) is "编辑框23".
inline QString FormName(const char* prefix, int number) {
  return QString::fromUtf8(prefix) + QString::number(number);
}

// Every named control below `window`, by objectName: one walk of the window, then a
// lookup per name.
QHash<QString, QWidget*> ControlsByName(const QWidget& window);

}  // namespace vellmora
