// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "core/AddressTable.h"
#include "platform/Registry.h"

namespace vellmora {

// What the attach monitor learned about the game, shared by every feature: the
// attached process and where its values live. Owned by the main window, handed to
// the features by reference.
struct Session {
  // The game's process id; 0 until a game window was found. Kept when the window goes
  // away (reads of a vanished process simply fail).
  int32_t TargetPid = 0;
  AddressTable addresses;

  // The registry hive of the game attached last: taken when the tool attaches to a game and
  // kept after it quits, since the registry buttons are meant for a game that is closed.
  // None before the first game of this run. GameHivePid is the process it was taken from,
  // 0 once that game is no longer attached.
  std::optional<RegistryHive> GameHive;
  int32_t GameHivePid = 0;

  // Set when the window is created.
  QString expectedVersion;
  uint32_t PartyStride = 0;
  uint32_t BattleUnitStride = 0;

  // Worked out by the attribute refresh (时钟2) from values it read from the game, and
  // used by the handlers between ticks: the chosen member's record, the experience-table
  // entry of the level shown, and the leader's scene actor and position. 0 before the
  // first tick; kept when the refresh stops.
  uint32_t MemberAddr = 0;
  uint32_t ShownExpAddr = 0;
  uint32_t LeaderActorAddr = 0;
  uint32_t LeaderPosAddr = 0;

  // Where the map page's item walk goes on from, and how the skills page shows elements.
  int ItemWalkCursor = 0;
  int SkillElementMode = 0;

  // Where the map page's exit, element, save-point and mechanism walks go on from; each
  // walk has its own.
  int ExitWalkCursor = 0;
  int ElementWalkCursor = 0;
  int SaveWalkCursor = 0;
  int MechanismWalkCursor = 0;
};

}  // namespace vellmora
