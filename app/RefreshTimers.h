// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include "core/FormTimer.h"

namespace vellmora {

// The one-second timers of the pages that show live game values. They run while a
// supported game is attached.
class RefreshTimers final : public QObject {
  Q_OBJECT

 public:
  explicit RefreshTimers(QObject* parent = nullptr);

  static constexpr int kRefreshPeriodMs = 1000;

  // Starts the timers that are stopped; a running timer keeps its period.
  void StartOnAttach();

  FormTimer& attributes() { return attributes_; }  // 时钟2
  FormTimer& roster() { return roster_; }          // 时钟6
  FormTimer& battle() { return battle_; }          // 时钟9
  FormTimer& titles() { return titles_; }          // 时钟45, started by its page
  FormTimer& misc() { return misc_; }              // 时钟51

 private:
  FormTimer attributes_;
  FormTimer roster_;
  FormTimer battle_;
  FormTimer titles_;
  FormTimer misc_;
};

}  // namespace vellmora
