// SPDX-License-Identifier: GPL-3.0-or-later
#include "TerminationWatcher.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <QCoreApplication>

namespace vellmora::sim {

namespace {

sigset_t TerminationSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  return set;
}

}  // namespace

void TerminationWatcher::BlockTerminationSignals() {
  const sigset_t set = TerminationSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

TerminationWatcher::TerminationWatcher(QObject* parent) : QObject(parent) {
  const sigset_t set = TerminationSignals();
  signal_fd_ = signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
  if (signal_fd_ < 0) {
    return;
  }
  notifier_ = std::make_unique<QSocketNotifier>(signal_fd_, QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &TerminationWatcher::OnSignalPending);
}

TerminationWatcher::~TerminationWatcher() {
  notifier_.reset();
  if (signal_fd_ >= 0) {
    close(signal_fd_);
  }
}

void TerminationWatcher::OnSignalPending() {
  signalfd_siginfo info;
  while (read(signal_fd_, &info, sizeof(info)) == static_cast<ssize_t>(sizeof(info))) {
  }
  QCoreApplication::quit();
}

}  // namespace vellmora::sim
