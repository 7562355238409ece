// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include "core/Session.h"

namespace vellmora {

class TargetMemory;
class WindowDiscovery;

// Looks for the game once a tick and re-establishes one of its states: waiting for
// the game, a game the tool cannot work with, or attached.
class AttachMonitor final : public QObject {
  Q_OBJECT

 public:
  enum class State { Waiting, WrongVersion, AccessDenied, Attached };

  static constexpr const char* kGameWindowClass = "QRX7A--NORVANTA.sh";
  static constexpr const char* kGameWindowTitle = "QRX7A--NORVANTA.sh";
  static constexpr uint32_t kVersionTextAddr = 0x604268;

  AttachMonitor(Session& session, const WindowDiscovery& discovery, const TargetMemory& memory,
                QObject* parent = nullptr);

  // One look for the game: the handler of the attach timer.
  void AttachTick();

  State state() const { return state_; }
  static QString StatusText(State state);

 signals:
  // Every tick, with the status the player sees.
  void statusShown(const QString& text);
  // A tick found no game window: the refresh pages stop and the hotkeys go off.
  void detached();
  // A tick found the game's window and its running process, whatever its version and
  // whether its memory may be read.
  void gameFound();
  // A tick found the supported game and resolved its addresses.
  void attached();
  // The state differs from the previous tick's.
  void stateChanged(vellmora::AttachMonitor::State state);

 private:
  void Enter(State state);

  Session& session_;
  const WindowDiscovery& discovery_;
  const TargetMemory& memory_;
  State state_ = State::Waiting;
  bool everTicked_ = false;
};

}  // namespace vellmora
