// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

#include "core/FormTimer.h"

namespace vellmora {

// The one-second timers of the pages that show live game values. They run while a
// supported game is attached.
class RefreshTimers final : public QObject {
  Q_OBJECT

 public:
  explicit RefreshTimers(TimerBeats& beats, QObject* parent = nullptr);

  static constexpr int kRefreshPeriodMs = 1000;

  // Starts the timers that are stopped; a running timer keeps its period.
  void StartOnAttach();

  // What a group's refresh shows, registered beside its tick: the part of the tick that only
  // reads the game and fills boxes (a tick may do more, such as switching the hotkeys).
  template <typename Group>
  void AddShow(FormTimer& timer, Group* group, void (Group::*show)()) {
    shows_.push_back({&timer, group, [group, show] { (group->*show)(); }});
  }
  // Shows the game's values now, for every refresh that runs, as its next tick would: a page
  // made while a game is attached then holds them before anything on it acts. Writes nothing.
  void ShowRunning();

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

  struct Show {
    FormTimer* timer;
    QPointer<QObject> group;  // a group gone with its window shows nothing
    std::function<void()> show;
  };
  std::vector<Show> shows_;
};

}  // namespace vellmora
