// SPDX-License-Identifier: GPL-3.0-or-later
#include "map/MapObjects.h"

#include <QLineEdit>
#include <algorithm>

#include "app/AppContext.h"
#include "core/Hex.h"
#include "hotkeys/KeySending.h"

namespace vellmora::map {

namespace {

constexpr int kSpacePauseMs = 5;

}  // namespace

bool IsKindIn(int kind, std::initializer_list<int> kinds) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

int32_t MapTools::pid() const {
  return context_.session.TargetPid;
}

uint32_t MapTools::OutdoorBase() const {
  return context_.session.addresses.OutdoorObjectAddr;
}

uint32_t MapTools::IndoorBase() const {
  return context_.session.addresses.IndoorObjectAddr;
}

int MapTools::KindAt(uint32_t record) const {
  return context_.memory.ReadByte(pid(), record + kKind);
}

bool MapTools::HasNoPosition(uint32_t record) const {
  for (uint32_t axis = 0; axis < 3; ++axis) {
    if (context_.memory.ReadInt32(pid(), record + kPosition + 4 * axis) != 0) {
      return false;
    }
  }
  return true;
}

void MapTools::MoveLeaderOnto(uint32_t record, bool withLayer) const {
  const TargetMemory& memory = context_.memory;
  const Session& session = context_.session;
  const int32_t x = memory.ReadInt32(pid(), record + kPosition);
  const int32_t y = memory.ReadInt32(pid(), record + kPosition + 4);
  const int32_t z = memory.ReadInt32(pid(), record + kPosition + 8);
  memory.WriteInt32(pid(), session.LeaderActorAddr + kPlacementX, x);
  memory.WriteInt32(pid(), session.LeaderActorAddr + kPlacementZ, z);
  memory.WriteInt32(pid(), session.LeaderPosAddr, x);
  memory.WriteInt32(pid(), session.LeaderPosAddr + 4, y);
  memory.WriteInt32(pid(), session.LeaderPosAddr + 8, z);
  if (withLayer) {
    memory.WriteInt32(pid(), session.addresses.ActorLayerAddr,
                      memory.ReadByte(pid(), record + kLayer));
  }
}

bool MapTools::IsGameInFront() const {
  Desktop* desktop = context_.platform.desktop.get();
  return desktop && context_.session.TargetPid != 0 &&
         context_.discovery.ProcessIdOfWindow(desktop->ForegroundWindow()) ==
             context_.session.TargetPid;
}

void MapTools::LiftHeldModifiers() const {
  if (Keyboard* keyboard = context_.platform.keyboard.get()) {
    vellmora::LiftHeldModifiers(*keyboard);
  }
}

void MapTools::TapSpace() const {
  // The game carries the key out itself: undo can take back only the tool's writes.
  context_.history.NoteGameActs();
  if (Keyboard* keyboard = context_.platform.keyboard.get()) {
    SendKey(*keyboard, VirtualKey::Space, kSpacePauseMs);
  }
}

void MapTools::DownUpSpace() const {
  context_.history.NoteGameActs();
  if (Keyboard* keyboard = context_.platform.keyboard.get()) {
    SendKey(*keyboard, VirtualKey::Space, SendKeyMode::DownOnly);
    SendKey(*keyboard, VirtualKey::Space, SendKeyMode::UpOnly);
  }
}

void MapTools::SetWalkBoxes(QLineEdit* address, QLineEdit* kind, QLineEdit* destination) {
  addressBox_ = address;
  kindBox_ = kind;
  destinationBox_ = destination;
}

std::optional<MapTools::Found> MapTools::NextRecord(
    uint32_t base, int last, int& cursor,
    const std::function<bool(uint32_t record, int kind)>& matches) const {
  if (cursor > last || cursor < 0) {
    cursor = 0;
  }
  for (int i = cursor;; ++i) {
    const uint32_t record = RecordAddr(base, i);
    const int kind = KindAt(record);
    ShowExamined(record, kind);
    if (matches(record, kind)) {
      cursor = i + 1;
      return Found{record, kind};
    }
    if (i >= last) {
      cursor = 0;
      return std::nullopt;
    }
  }
}

void MapTools::ShowExamined(uint32_t record, int kind) const {
  if (addressBox_) {
    addressBox_->setText(QString::fromStdString(FormatHex(record)));
  }
  if (kindBox_) {
    kindBox_->setText(QString::number(kind));
  }
}

void MapTools::ShowDestination(int32_t destination) const {
  if (destinationBox_) {
    destinationBox_->setText(QString::number(destination));
  }
}

void MapTools::SetStateAndFlags(uint32_t record, int state) const {
  context_.memory.WriteInt16(pid(), record + kState, state);
  context_.memory.WriteByte(pid(), record + kPresent, 1);
  context_.memory.WriteByte(pid(), record + kShown, 1);
}

void MapTools::PlayOnSound() const {
  context_.sounds.PlayOnSound();
}

void MapTools::PlayOffSound() const {
  context_.sounds.PlayOffSound();
}

}  // namespace vellmora::map
