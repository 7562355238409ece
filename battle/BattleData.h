// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class QComboBox;

namespace vellmora {

class AppContext;

// How the game keeps a battle: its battle object, the eleven units of both sides and their
// action gauges, and the 26 battle statuses with their flag bytes and turn counters.
namespace battle {

inline constexpr int kUnitCount = 11;
inline constexpr int kPartySlotCount = 5;  // slots 0 to 4, one per member in the game's order
inline constexpr int kFirstEnemySlot = 5;  // slots 5 to 10 are the enemies 1 to 6
inline constexpr int kStatusCount = 26;

// Pointer fields of the battle object and where their arrays begin past them.
inline constexpr uint32_t kUnitArrayPointer = 0x10;
inline constexpr uint32_t kUnitArrayOffset = 0x24c;
inline constexpr uint32_t kActionArrayPointer = 0xc;
inline constexpr uint32_t kActionArrayOffset = 0x20;
inline constexpr uint32_t kActionEntryStride = 0x28;

// Fields of a battle unit.
inline constexpr uint32_t kVitals = 0x00;  // 精, 精 maximum, 气, 气 maximum, 神, 神 maximum
inline constexpr uint32_t kPartyValues = 0x44;      // eight floats, party units only
inline constexpr uint32_t kStatusFlags = 0x29e;     // one byte per status
inline constexpr uint32_t kStatusCounters = 0x2f0;  // one 16-bit counter per status
inline constexpr uint32_t kBossHidesJing = static_cast<uint32_t>(-0x8);  // byte before the unit

// Fields of an action entry.
inline constexpr uint32_t kActionGauge = 0x0;
inline constexpr uint32_t kSpellGauge = 0x4;

// Gauge values the game acts on.
inline constexpr int32_t kActNow = 11500;
inline constexpr int32_t kAboutToAct = 11499;
inline constexpr int32_t kGaugeHalfway = 5000;

// The favourable statuses, in the order they are granted or cleared.
inline constexpr std::array<int, 9> kFavourable{5, 7, 9, 11, 19, 20, 21, 22, 25};
// The harmful statuses as inflicted on enemies.
inline constexpr std::array<int, 17> kHarmful{0,  1,  2,  3,  4,  6,  8,  10, 12,
                                              13, 14, 15, 16, 17, 18, 23, 24};
// The harmful statuses cleared from the party: all of the above but 乱 and 狂.
inline constexpr std::array<int, 15> kCurable{0, 1, 2, 3, 4, 6, 8, 10, 12, 13, 14, 15, 16, 23, 24};

// The unit chosen in the unit combo box and the address of its record as the last refresh
// found it. Handlers that edit the shown unit write through SelectedUnitAddr; only the refresh
// sets it.
struct UnitSelection {
  QComboBox* chooser = nullptr;
  uint32_t SelectedUnitAddr = 0;
};

// Captions of the statuses, by status number.
QString StatusCaption(int status);

// The current battle of the attached game. Every address is derived anew from the battle
// pointer when it is asked for: a new battle moves the arrays.
class Battle {
 public:
  explicit Battle(AppContext& context);

  bool InBattle() const;

  // Where the unit and action arrays of the running battle begin; nothing outside a battle.
  // One gathered read of the game mode and the battle pointer, and one of the two pointer fields
  // behind it: the locks that walk the units ask this on every tick.
  struct Arrays {
    uint32_t units = 0;
    uint32_t actions = 0;
  };
  std::optional<Arrays> Current() const;
  uint32_t UnitAddr(uint32_t unitArray, int slot) const;
  static uint32_t ActionAddr(uint32_t actionArray, int slot) {
    return actionArray + static_cast<uint32_t>(slot) * kActionEntryStride;
  }

  // The party slots an operation acts on: all five when `wholeParty`, else the selected unit
  // when it is a party slot, else slot 0; members outside the active party are left out.
  std::vector<int> PartySlots(const QComboBox& unitChooser, bool wholeParty) const;
  // The units among `units` that are living (an enemy slot counts as living while its 精 is
  // above 0), their 精 read in one transfer.
  std::vector<uint32_t> Living(std::span<const uint32_t> units) const;

  // On each of `units`: turns status after status on, with `turns` on its counter, where its
  // flag byte is 0 (GrantAll), or off where its flag byte is exactly 1 (ClearAll). The units'
  // flag bytes are read in one transfer (the status locks tick twice a second); a unit whose
  // flags cannot be read so is read byte by byte.
  void GrantAll(std::span<const uint32_t> units, std::span<const int> statuses,
                int64_t turns) const;
  void ClearAll(std::span<const uint32_t> units, std::span<const int> statuses) const;

  void WriteInt32(uint32_t address, int64_t value) const;

 private:
  // A status whose flag byte is `from` gets `to`, and `turns` on its counter.
  struct StatusChange {
    uint8_t from;
    uint8_t to;
    int64_t turns;
  };
  void SetStatuses(std::span<const uint32_t> units, std::span<const int> statuses,
                   const StatusChange& change) const;

  AppContext& context_;
};

}  // namespace battle
}  // namespace vellmora
