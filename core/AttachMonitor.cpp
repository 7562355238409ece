// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/AttachMonitor.h"

#include "core/TargetMemory.h"
#include "core/WindowDiscovery.h"

namespace vellmora {

AttachMonitor::AttachMonitor(Session& session, const WindowDiscovery& discovery,
                             const TargetMemory& memory, QObject* parent)
    : QObject(parent), session_(session), discovery_(discovery), memory_(memory) {}

QString AttachMonitor::StatusText(State state) {
  switch (state) {
    case State::Waiting:
      return QStringLiteral("等待游戏运行");
    case State::WrongVersion:
      return QStringLiteral("未知版本游戏运行中不能修改");
    case State::AccessDenied:
      return QStringLiteral("无权限读写游戏内存");
    case State::Attached:
      return QStringLiteral("VellmoraV1.2版运行中");
  }
  return {};
}

void AttachMonitor::AttachTick() {
  const std::optional<WindowEntry> window =
      discovery_.FindWindowEntryBy({}, kGameWindowClass, kGameWindowTitle);
  if (!window) {
    Enter(State::Waiting);
    emit detached();
    return;
  }

  // The owner was asked for when the window was listed, a moment ago.
  session_.TargetPid = WindowDiscovery::ProcessIdOfEntry(*window);
  const QString version = memory_.ReadTextToRegionEnd(session_.TargetPid, kVersionTextAddr);
  if (version.isEmpty() && memory_.IsProcessGone(session_.TargetPid, kVersionTextAddr)) {
    // A game that has just ended may leave its window behind for a moment, until the display
    // server has dropped it: that is no game running, not an unknown version.
    Enter(State::Waiting);
    emit detached();
    return;
  }
  if (session_.TargetPid > 0) {
    emit gameFound();
  }
  if (version != session_.expectedVersion) {
    // On Linux an unreadable game is usually one the system will not let us read.
    const bool denied =
        version.isEmpty() && memory_.IsAccessDenied(session_.TargetPid, kVersionTextAddr);
    Enter(denied ? State::AccessDenied : State::WrongVersion);
    return;
  }

  session_.addresses.Resolve(memory_, session_.TargetPid);
  emit attached();
  Enter(State::Attached);
}

void AttachMonitor::Enter(State state) {
  const bool changed = !everTicked_ || state != state_;
  everTicked_ = true;
  state_ = state;
  emit statusShown(StatusText(state));
  if (changed) {
    emit stateChanged(state);
  }
}

}  // namespace vellmora
