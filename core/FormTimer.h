// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QTimer>

namespace vellmora {

// A window timer whose period is its state: 0 means stopped. Locks and refresh
// pages read the period to know whether they run.
class FormTimer final : public QObject {
  Q_OBJECT

 public:
  FormTimer(const QString& objectName, int periodMs, QObject* parent);

  int period() const { return period_; }
  // 0 stops the timer; any other value (re)starts it with that period.
  void setPeriod(int periodMs);
  bool isRunning() const { return period_ > 0; }

 signals:
  void ticked();

 private:
  QTimer timer_;
  int period_ = 0;
};

}  // namespace vellmora
