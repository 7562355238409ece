// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Messages.h"

#include <QMessageBox>

namespace vellmora {

MessageFunction ModalMessageBox() {
  return [](QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
    box.exec();
  };
}

}  // namespace vellmora
