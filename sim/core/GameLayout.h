// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where Vellmora QRX7A v1.2 keeps its state: the game's own fixed 32-bit addresses and the
// memory regions that hold them. The objects the game reaches by pointer live in a heap the
// host gives the game (see GameMemory).
// Written from the game's layout, independently of the modifier's address table, so that a wrong
// address on either side shows up as a failing test.

#include <array>
#include <cstdint>
#include <string_view>

namespace vellmora::sim {

using GameAddress = std::uint32_t;

namespace address {

// Flags and texts inside the game image.
inline constexpr GameAddress kMainMenuIconFlag = 0x458993;
inline constexpr GameAddress kRoleConst = 0x57CF90;
inline constexpr GameAddress kManualSaveFlag = 0x5D1B95;
inline constexpr GameAddress kVersionText = 0x604268;

// Static parameter tables and the move blocks of the inventory and compendium screens.
inline constexpr GameAddress kEnemyTable = 0x977A94;
inline constexpr GameAddress kInventoryMove = 0x993000;
inline constexpr GameAddress kCompendiumMove = kInventoryMove + 0x1500;
inline constexpr GameAddress kSkillParamTable = 0x9A144C;
inline constexpr GameAddress kItemParamTable = 0x9D8ED0;
inline constexpr GameAddress kComboParamTable = 0xA3CED0;

// The running game: battle, clock, party, inventory, actors, map objects.
inline constexpr GameAddress kBattle = 0xC01CE8;  // 32-bit pointer to the battle object
// 32-bit pointer to the object whose field at +0x17c is the leader's slot.
inline constexpr GameAddress kLeaderSlotBase = kBattle - 12;
inline constexpr GameAddress kPlayTime = 0xC01D10;  // double, seconds played
inline constexpr GameAddress kBeadUse = 0xC01E11;
inline constexpr GameAddress kAffinity = 0xC0EE7C;
inline constexpr GameAddress kParty = 0xC0F160;
inline constexpr GameAddress kEquip = 0xC0F23C;
inline constexpr GameAddress kSkillBlock = 0xC0F2F4;
inline constexpr GameAddress kCompendiumPtr = 0xC10CB4;
inline constexpr GameAddress kInventory = 0xC10CC4;
inline constexpr GameAddress kPartyMemberFlags = 0xC11124;
inline constexpr GameAddress kActorTable = 0xC11134;
inline constexpr GameAddress kActorLayer = 0xC113A4;
inline constexpr GameAddress kActorLeaderFlag = 0xC113A8;
inline constexpr GameAddress kLeaderIndex = 0xC1C2FC;
inline constexpr GameAddress kLeaderObject = 0xC1D1E0;
inline constexpr GameAddress kOutdoorObject = 0xC39CF8;
inline constexpr GameAddress kMonsterPresent = 0xCB0504;
inline constexpr GameAddress kIndoorObject = 0xD59694;
inline constexpr GameAddress kReviveFlag = 0xDE6CD8;
inline constexpr GameAddress kIllusionFlag = 0xDE8B40;

// Map, story, dialogue and the interface state.
inline constexpr GameAddress kMapMode = 0xF6F9A4;
inline constexpr GameAddress kStoryFlags = 0xF72BF0;
inline constexpr GameAddress kWorldMap = 0xF79EE0;
inline constexpr GameAddress kDialogueUi = 0xF7ADF4;
inline constexpr GameAddress kDialogue = 0xF7B074;
inline constexpr GameAddress kInterfacePtr = 0xF7D718;
inline constexpr GameAddress kGameMode = 0xF7D71C;  // 32-bit, see GameMode below

// Sound settings and the title screen.
inline constexpr GameAddress kSfxVolume = 0x21AE348;
inline constexpr GameAddress kTitle = 0x228FFD0;
inline constexpr GameAddress kMusicVolume = 0x21152C14;

}  // namespace address

// Values of the 32-bit game mode word. Only "battle" has a meaning the modifier tests; every
// other value is some mode outside battle.
namespace game_mode {
inline constexpr std::uint32_t kField = 1;
inline constexpr std::uint32_t kBattle = 5;
}  // namespace game_mode

inline constexpr std::uint32_t kPartyMemberStride = 0x5f4;
inline constexpr std::uint32_t kPartyMemberCount = 5;
inline constexpr std::uint32_t kActorStride = 0x2288;
inline constexpr std::uint32_t kLeaderSlotOffset = 0x17c;

inline constexpr std::string_view kGameVersionText = "QRX7A v1.2";

// A page-aligned block of game memory, [begin, end).
struct MemoryRegion {
  std::string_view name;
  GameAddress begin;
  GameAddress end;
};

inline constexpr std::uint32_t kPageSize = 0x1000;

// The game's code section. The game never writes it and its loader maps it read-only; the
// main menu's icon flag lies in it, an operand of an instruction that the modifier patches.
inline constexpr MemoryRegion kGameCode{"code", 0x00401000, 0x00570000};
static_assert(kGameCode.begin <= address::kMainMenuIconFlag &&
              address::kMainMenuIconFlag < kGameCode.end);

// Tables get 64 KiB or more past their base, flags a page; neighbours share a region.
inline constexpr std::array kGameRegions{
    MemoryRegion{"main menu icon flag", 0x00458000, 0x00459000},
    MemoryRegion{"role constants", 0x0057C000, 0x0058D000},
    MemoryRegion{"manual save flag", 0x005D1000, 0x005D2000},
    MemoryRegion{"version text", 0x00604000, 0x00605000},
    MemoryRegion{"parameter tables", 0x00977000, 0x00A4D000},
    MemoryRegion{"game state", 0x00C01000, 0x00C66000},
    MemoryRegion{"monster presence", 0x00CB0000, 0x00D1F000},
    MemoryRegion{"indoor objects", 0x00D59000, 0x00D86000},
    MemoryRegion{"revive and illusion flags", 0x00DE6000, 0x00DE9000},
    MemoryRegion{"map, dialogue and interface", 0x00F6F000, 0x00F8E000},
    MemoryRegion{"sound effect volume", 0x021AE000, 0x021AF000},
    MemoryRegion{"title", 0x0228F000, 0x022A0000},
    MemoryRegion{"music volume", 0x21152000, 0x21153000},
};

// A record of the game with the room it needs past its address.
struct GameRecord {
  std::string_view name;
  GameAddress address;
  std::uint32_t size;
};

inline constexpr std::uint32_t kTableRoom = 0x10000;
// 101 map objects of 0x6f8 bytes; 51 monsters, actor-sized records apart.
inline constexpr std::uint32_t kMapObjectArraySize = 101 * 0x6f8;
inline constexpr std::uint32_t kMonsterArraySize = 51 * kActorStride;

inline constexpr std::array kGameRecords{
    GameRecord{"MainMenuIconFlag", address::kMainMenuIconFlag, 4},
    GameRecord{"RoleConst", address::kRoleConst, kTableRoom},
    GameRecord{"ManualSaveFlag", address::kManualSaveFlag, 4},
    GameRecord{"VersionText", address::kVersionText, 0x100},
    GameRecord{"EnemyTable", address::kEnemyTable, kTableRoom},
    GameRecord{"InventoryMove", address::kInventoryMove, 0x100},
    GameRecord{"CompendiumMove", address::kCompendiumMove, 0x100},
    GameRecord{"SkillParamTable", address::kSkillParamTable, kTableRoom},
    GameRecord{"ItemParamTable", address::kItemParamTable, kTableRoom},
    GameRecord{"ComboParamTable", address::kComboParamTable, kTableRoom},
    GameRecord{"LeaderSlotBase", address::kLeaderSlotBase, 4},
    GameRecord{"Battle", address::kBattle, 4},
    GameRecord{"PlayTime", address::kPlayTime, 8},
    GameRecord{"BeadUse", address::kBeadUse, 4},
    GameRecord{"Affinity", address::kAffinity, 0x100},
    GameRecord{"Party", address::kParty, kPartyMemberStride* kPartyMemberCount},
    GameRecord{"Equip", address::kEquip, 0x100},
    GameRecord{"SkillBlock", address::kSkillBlock, 0x100},
    GameRecord{"CompendiumPtr", address::kCompendiumPtr, 4},
    GameRecord{"Inventory", address::kInventory, 0x400},
    GameRecord{"PartyMemberFlags", address::kPartyMemberFlags, 0x10},
    GameRecord{"ActorTable", address::kActorTable, kActorStride* kPartyMemberCount},
    GameRecord{"ActorLayer", address::kActorLayer, 4},
    GameRecord{"ActorLeaderFlag", address::kActorLeaderFlag, 4},
    GameRecord{"LeaderIndex", address::kLeaderIndex, 4},
    GameRecord{"LeaderObject", address::kLeaderObject, 0x1000},
    GameRecord{"OutdoorObject", address::kOutdoorObject, kMapObjectArraySize},
    GameRecord{"MonsterPresent", address::kMonsterPresent, kMonsterArraySize},
    GameRecord{"IndoorObject", address::kIndoorObject, kMapObjectArraySize},
    GameRecord{"ReviveFlag", address::kReviveFlag, 4},
    GameRecord{"IllusionFlag", address::kIllusionFlag, 4},
    GameRecord{"MapMode", address::kMapMode, 4},
    GameRecord{"StoryFlags", address::kStoryFlags, 0x1000},
    GameRecord{"WorldMap", address::kWorldMap, kTableRoom},
    GameRecord{"DialogueUi", address::kDialogueUi, 0x100},
    GameRecord{"Dialogue", address::kDialogue, kTableRoom},
    GameRecord{"InterfacePtr", address::kInterfacePtr, 4},
    GameRecord{"GameMode", address::kGameMode, 4},
    GameRecord{"SfxVolume", address::kSfxVolume, 4},
    GameRecord{"Title", address::kTitle, kTableRoom},
    GameRecord{"MusicVolume", address::kMusicVolume, 4},
};

constexpr bool RecordFitsIn(const GameRecord& record, const MemoryRegion& region) {
  return record.address >= region.begin &&
         std::uint64_t{record.address} + record.size <= std::uint64_t{region.end};
}

constexpr bool EveryRecordIsMapped() {
  for (const GameRecord& record : kGameRecords) {
    bool mapped = false;
    for (const MemoryRegion& region : kGameRegions) {
      mapped = mapped || RecordFitsIn(record, region);
    }
    if (!mapped) {
      return false;
    }
  }
  return true;
}

constexpr bool RegionsArePageAlignedAndApart() {
  const auto& all = kGameRegions;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].begin % kPageSize != 0 || all[i].end % kPageSize != 0 ||
        all[i].end <= all[i].begin) {
      return false;
    }
    for (std::size_t j = i + 1; j < all.size(); ++j) {
      if (all[i].begin < all[j].end && all[j].begin < all[i].end) {
        return false;
      }
    }
  }
  return true;
}

static_assert(EveryRecordIsMapped(), "a game record lies outside the mapped regions");
static_assert(RegionsArePageAlignedAndApart(), "memory regions must be page-aligned and apart");

}  // namespace vellmora::sim
