// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/PlayerInputApplication.h"

namespace vellmora {

bool PlayerInputApplication::notify(QObject* receiver, QEvent* event) {
  EventDeliveryWatcher* watcher = watcher_;
  if (watcher == nullptr || receiver == nullptr || event == nullptr) {
    return QApplication::notify(receiver, event);
  }
  const EventDeliveryWatcher::Delivery delivery = watcher->Delivering(receiver, *event);
  const bool handled = QApplication::notify(receiver, event);
  // The watcher may have been taken away by the handling (the window closed).
  if (watcher_ == watcher) {
    watcher->Delivered(delivery);
  }
  return handled;
}

}  // namespace vellmora
