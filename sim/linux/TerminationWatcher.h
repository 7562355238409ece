// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace vellmora::sim {

// Turns SIGTERM and SIGINT into a normal quit of the event loop, so the stand-in unmaps its
// memory and exits with status 0 instead of dying by the signal.
class TerminationWatcher : public QObject {
 public:
  // Blocks the signals in the calling thread. Call it first thing in main(), before any thread
  // starts: threads inherit the mask, and a blocked signal waits in the watcher's queue.
  static void BlockTerminationSignals();

  explicit TerminationWatcher(QObject* parent = nullptr);
  ~TerminationWatcher() override;

 private:
  void OnSignalPending();

  int signal_fd_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace vellmora::sim
