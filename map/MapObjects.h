// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>

class QLineEdit;

namespace vellmora {

class AppContext;

namespace map {

// The game keeps the objects of the current map (items, chests, exits, mechanisms, save
// points and other elements) in two arrays of equal records: one for the outdoor map, one
// for the indoor map. Positions are floats that are only ever copied as raw words.
inline constexpr uint32_t kObjectStride = 0x6f8;
inline constexpr int kLastOutdoorIndex = 100;
inline constexpr int kLastIndoorWalkIndex = 20;  // the indoor walks look at 21 records
inline constexpr int kLastIndoorIndex = 100;     // taking everything looks at all 101

// Fields of a map object record.
inline constexpr uint32_t kState = 0x00;         // 16-bit: 0 untouched, 1 taken/opened/triggered
inline constexpr uint32_t kPresent = 0x5d;       // byte: 1 part of the map, 0 removed
inline constexpr uint32_t kShown = 0x5e;         // byte: set again by every reset
inline constexpr uint32_t kPosition = 0x84;      // x, y, z
inline constexpr uint32_t kKind = 0xa4;          // byte, see Kind
inline constexpr uint32_t kLayer = 0xa6;         // byte: the map layer the object stands on
inline constexpr uint32_t kChestElement = 0xa7;  // byte: 0 水 1 火 2 风 3 雷 4 土
inline constexpr uint32_t kContents = 0xa8;      // float item ids of the five slots; see below
inline constexpr uint32_t kLooseAmount = 0xac;   // float: a loose item's amount or money
inline constexpr uint32_t kChestMoney = 0xbc;    // float
inline constexpr uint32_t kDestination = 0xe4;   // 32-bit: an exit's destination, > 0 usable
// Mechanisms keep a 32-bit number at +0xa8: the people a kind-29 mechanism needs, or the
// member who may open the others.
inline constexpr uint32_t kMechanismValue = kContents;
inline constexpr int kChestSlots = 5;

// Kind codes at +0xa4.
namespace Kind {
inline constexpr int LooseItem = 24;  // an item or money lying about
inline constexpr int BigChest = 26;
inline constexpr int SmallChest = 41;
inline constexpr int SavePoint = 42;
inline constexpr int CrowdMechanism = 29;  // opens for a number of people
}  // namespace Kind

bool IsKindIn(int kind, std::initializer_list<int> kinds);
inline bool IsItemKind(int kind) {
  return IsKindIn(kind, {Kind::LooseItem, Kind::BigChest, Kind::SmallChest});
}
inline bool IsChestKind(int kind) {
  return IsKindIn(kind, {Kind::BigChest, Kind::SmallChest});
}
inline bool IsExitKind(int kind) {
  return IsKindIn(kind, {0, 14, 20, 25});
}
inline bool IsMechanismKind(int kind) {
  return IsKindIn(kind, {2, 22, 27, Kind::CrowdMechanism});
}

// Where the leader's scene actor keeps its placement pair (no height) and the map layer.
inline constexpr uint32_t kPlacementX = 0x000;
inline constexpr uint32_t kPlacementZ = 0x008;

// Monsters of a maze map: a presence byte per actor-sized record; the tools act only while
// the map mode word says "maze".
inline constexpr uint32_t kMonsterStride = 0x2288;
inline constexpr int32_t kMazeMapMode = 2;

// The map page's shared access to the map objects and the leader, and the three boxes that
// show what the last walk looked at (built by the element group).
class MapTools {
 public:
  explicit MapTools(AppContext& context) : context_(context) {}

  AppContext& context() const { return context_; }
  int32_t pid() const;
  uint32_t OutdoorBase() const;
  uint32_t IndoorBase() const;
  static uint32_t RecordAddr(uint32_t base, int index) {
    return base + static_cast<uint32_t>(index) * kObjectStride;
  }
  // The record's kind code; 0 when it cannot be read.
  int KindAt(uint32_t record) const;
  // Whether the record's x, y and z words are all 0 (an object that has no place).
  bool HasNoPosition(uint32_t record) const;

  // Puts the leader onto the record: x and z into the actor's placement, x, y and z into its
  // position block, copied as raw words; with the layer, the record's layer byte becomes the
  // map layer word.
  void MoveLeaderOnto(uint32_t record, bool withLayer) const;

  // Whether the window in front belongs to the attached game (keys sent now reach it).
  bool IsGameInFront() const;
  // A press of the game's Space key: down, 5 ms, up, 5 ms (the pauses keep the window going).
  // The Alt, Ctrl and Shift the player holds let go, before keys go to the game.
  void LiftHeldModifiers() const;
  void TapSpace() const;
  // Space down only, then up only, without pauses.
  void DownUpSpace() const;

  // One step of a walk over a map object array: from the cursor (one outside 0..last starts
  // again at 0) to the first record that `matches` accepts, showing each record looked at.
  // The record found, with the cursor moved past it; none at the end of the array, with the
  // cursor back at 0.
  struct Found {
    uint32_t record;
    int kind;
  };
  std::optional<Found> NextRecord(
      uint32_t base, int last, int& cursor,
      const std::function<bool(uint32_t record, int kind)>& matches) const;

  // The walks show the record they look at and its kind; the exit walk also the destination.
  void SetWalkBoxes(QLineEdit* address, QLineEdit* kind, QLineEdit* destination);
  void ShowExamined(uint32_t record, int kind) const;
  void ShowDestination(int32_t destination) const;

  // Sets the record's state word to 0 or 1 and both flag bytes to 1.
  void SetStateAndFlags(uint32_t record, int state) const;

  void PlayOnSound() const;
  void PlayOffSound() const;

 private:
  AppContext& context_;
  QPointer<QLineEdit> addressBox_;      // 编辑框1006
  QPointer<QLineEdit> kindBox_;         // 编辑框1007
  QPointer<QLineEdit> destinationBox_;  // 编辑框1008
};

}  // namespace map
}  // namespace vellmora
