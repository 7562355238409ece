// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>

namespace vellmora {

// Told about every event around its delivery, so that the handling of one input event (and
// everything its handlers do, waits included) can be seen whole.
class EventDeliveryWatcher {
 public:
  virtual ~EventDeliveryWatcher() = default;

  // What a delivery started, handed back when it ends.
  enum class Delivery { Other, PlayerInput, TimerTick };
  virtual Delivery Delivering(QObject* receiver, const QEvent& event) = 0;
  // The receiver may be gone by now.
  virtual void Delivered(Delivery delivery) = 0;
};

// The tool's application object: as QApplication, with the watcher told about each event.
class PlayerInputApplication final : public QApplication {
  Q_OBJECT

 public:
  PlayerInputApplication(int& argc, char** argv) : QApplication(argc, argv) {}

  // Null: none.
  void SetWatcher(EventDeliveryWatcher* watcher) { watcher_ = watcher; }
  EventDeliveryWatcher* watcher() const { return watcher_; }

  bool notify(QObject* receiver, QEvent* event) override;

 private:
  EventDeliveryWatcher* watcher_ = nullptr;
};

}  // namespace vellmora
