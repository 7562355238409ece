// SPDX-License-Identifier: GPL-3.0-or-later
#include "MapSystem.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <sstream>

#include "MapLayout.h"

namespace vellmora::sim {

namespace {

using namespace map_layout;

struct Place {
  float x, y, z;
  std::uint8_t layer;
};

// One object of the loaded map. Slots hold item ids of the item catalogue (a loose item
// uses the first); a mechanism's number is its opener or the people it needs.
struct MapObjectSave {
  // Number of the record the object is written to. The lists leave gaps, and LayOutObjects does
  // not touch the records in between.
  int index;
  std::uint8_t kind;
  Place place;
  // Held as floats because the record's slots are floats. Chests write all five, a loose item only
  // the first.
  std::array<float, 5> contents;
  float amount;      // loose item: amount or money
  float chestMoney;  // chests
  std::uint8_t element;
  std::int32_t destination;  // exits
  // Written only for the four mechanism kinds, as an integer in the place where other kinds keep
  // their first item id.
  std::int32_t mechanismValue;
};

// An id of 0 makes the amount a sum of money, as in record 5 with its 350.
MapObjectSave Item(int index, float id, float amount, Place place) {
  return {index, kind::kLooseItem, place, {id, 0, 0, 0, 0}, amount, 0, 0, 0, 0};
}
MapObjectSave Chest(int index, std::uint8_t kind, std::array<float, 5> contents, float money,
                    std::uint8_t element, Place place) {
  return {index, kind, place, contents, 0, money, element, 0, 0};
}
MapObjectSave Exit(int index, std::uint8_t kind, std::int32_t destination, Place place) {
  return {index, kind, place, {}, 0, 0, 0, destination, 0};
}
MapObjectSave Mechanism(int index, std::uint8_t kind, std::int32_t value, Place place) {
  return {index, kind, place, {}, 0, 0, 0, 0, value};
}
MapObjectSave Thing(int index, std::uint8_t kind, Place place) {
  return {index, kind, place, {}, 0, 0, 0, 0, 0};
}

// The maze of the save: ids from the item catalogue (11309 九节杖 is one of the staves at the
// catalogue's end).
const std::array kOutdoorObjects{
    Exit(0, kind::kEntrance, 12, {0, 0, 0, 0}),  // the way in, behind the party
    Item(3, 1001, 3, {150.5f, 0, -40.25f, 0}),   // 止血草 ×3
    Item(5, 0, 350, {210, 0, 15.5f, 0}),         // a pile of money
    Chest(8, kind::kBigChest, {1002, 7003, 0, 0, 0}, 500, 2, {320, 0, 88, 0}),
    Chest(11, kind::kSmallChest, {11309, 1004, 0, 0, 0}, 120, 0, {-75.5f, 12, 240, 1}),
    Exit(14, kind::kGate, 7, {480, 0, -300, 0}),
    Mechanism(17, kind::kLever, 1, {60, 0, 60, 0}),
    Mechanism(20, kind::kSwitchStone, 0, {90, 0, -120, 0}),
    Mechanism(23, kind::kCrowdPlate, 3, {5, 0, 305, 0}),
    Mechanism(27, kind::kSealedDoor, 2, {-200, 0, 10, 1}),
    Thing(30, kind::kSavePoint, {12, 0, 12, 0}),
    Exit(33, kind::kDoor, 3, {600, 0, 600, 0}),
    Exit(36, kind::kStairs, 0, {700, 8, 700, 1}),  // stairs that lead nowhere yet
    Exit(38, kind::kGate, 9, {0, 0, 0, 0}),        // a gate with no place of its own
    Item(44, 1002, 1, {-120, 0, -60, 0}),          // 金疮药
    Thing(56, kind::kSign, {-30, 0, 190, 0}),      // a signpost
    Thing(61, kind::kSavePoint, {-410, 4, 520, 1}),
    Chest(70, kind::kSmallChest, {1003, 0, 0, 0, 0}, 60, 0, {250, 0, 410, 0}),
    Chest(88, kind::kBigChest, {7004, 11309, 1005, 0, 0}, 900, 4, {-380, 0, -250, 0}),
};

// The house at the maze's edge. Its own objects are the first 21 records; the rest of the
// array keeps what an earlier house left behind.
const std::array kIndoorObjects{
    Thing(0, kind::kSign, {10, 0, 10, 0}),  // a table
    Item(2, 1005, 2, {20, 0, -15, 0}),
    Chest(6, kind::kBigChest, {11309, 1001, 0, 0, 0}, 250, 1, {-40, 0, 30, 0}),
    Chest(9, kind::kSmallChest, {1003, 0, 0, 0, 0}, 40, 0, {35, 0, 35, 0}),
    Item(30, 1004, 1, {5, 0, 5, 0}),
    Chest(75, kind::kBigChest, {7001, 0, 0, 0, 0}, 80, 3, {-5, 0, 50, 0}),
};

// Also the limit for respawning in Advance, so records 36 to 50 never get a monster from this
// class.
constexpr int kMazeMonsters = 36;  // records 0 to 35 hold the maze's monsters
// How near the leader must stand to reach an object.
constexpr float kReach = 20.0f;

const char* KindName(std::uint8_t kind) {
  switch (kind) {
    case kind::kLooseItem:
      return "物品";
    case kind::kBigChest:
      return "大宝箱";
    case kind::kSmallChest:
      return "小宝箱";
    case kind::kSavePoint:
      return "存档点";
    case kind::kEntrance:
    case kind::kDoor:
    case kind::kGate:
    case kind::kStairs:
      return "出口";
    case kind::kLever:
    case kind::kSwitchStone:
    case kind::kSealedDoor:
    case kind::kCrowdPlate:
      return "机关";
    default:
      return "元件";
  }
}

// Takes the list as auto because the outdoor and indoor arrays differ in length. Each object's
// fields common to all kinds are written first, then those its kind gives a meaning to.
void LayOutObjects(GameMemory& memory, GameAddress base, const auto& objects) {
  for (const MapObjectSave& object : objects) {
    // Record 3, for example, starts 3 * 0x6f8 = 0x14e8 bytes after the base.
    const GameAddress record = base + static_cast<std::uint32_t>(object.index) * kObjectStride;
    memory.Write<std::uint16_t>(record + kState, 0);
    memory.Write<std::uint8_t>(record + kPresent, 1);
    memory.Write<std::uint8_t>(record + kShown, 1);
    memory.Write(record + kX, object.place.x);
    memory.Write(record + kY, object.place.y);
    memory.Write(record + kZ, object.place.z);
    memory.Write(record + kKind, object.kind);
    memory.Write(record + kLayer, object.place.layer);
    switch (object.kind) {
      case kind::kLooseItem:
        memory.Write(record + kSlots, object.contents[0]);
        // The amount lies at 0xac, which is a chest's second slot. The same bytes change meaning
        // with the kind, so a reader has to check the kind first.
        memory.Write(record + kAmount, object.amount);
        break;
      case kind::kBigChest:
      case kind::kSmallChest:
        memory.Write(record + kElement, object.element);
        // Five slots of 4 bytes run from 0xa8 to 0xb8, which ends them right before the chest's
        // money at 0xbc. A sixth slot would overwrite it.
        for (std::uint32_t slot = 0; slot < object.contents.size(); ++slot) {
          memory.Write(record + kSlots + 4 * slot, object.contents[slot]);
        }
        memory.Write(record + kChestMoney, object.chestMoney);
        break;
      case kind::kLever:
      case kind::kSwitchStone:
      case kind::kSealedDoor:
      case kind::kCrowdPlate:
        // Stored as a 32-bit integer, not as a float like the item ids that share this offset.
        memory.Write(record + kSlots, object.mechanismValue);
        break;
      default:
        break;
    }
    // Written for every kind; objects that are not exits carry 0 here.
    memory.Write(record + kDestination, object.destination);
  }
}

}  // namespace

// The memory pointer comes first because the helpers write through it. The layer word and save
// flag start at 0, which StatusLines shows as layer 0 and manual saving forbidden.
void MapSystem::LayOut(SaveContext& save) {
  memory_ = &save.memory;
  LayOutOutdoor();
  LayOutIndoor();
  LayOutMonsters();
  memory_->Write<std::int32_t>(address::kActorLayer, 0);
  memory_->Write<std::uint8_t>(address::kManualSaveFlag, 0);
}

void MapSystem::LayOutOutdoor() {
  LayOutObjects(*memory_, address::kOutdoorObject, kOutdoorObjects);
}

void MapSystem::LayOutIndoor() {
  LayOutObjects(*memory_, address::kIndoorObject, kIndoorObjects);
}

// Writes all 51 presence bytes, so the 15 records past the maze's own monsters are explicitly
// cleared. It also sets the maze mode, without which Advance brings no monster back.
void MapSystem::LayOutMonsters() {
  for (int monster = 0; monster < kMonsterRecords; ++monster) {
    memory_->Write<std::uint8_t>(address::kMonsterPresent + monster * kMonsterStride,
                                 monster < kMazeMonsters ? 1 : 0);
  }
  memory_->Write<std::uint32_t>(address::kMapMode, kMazeMode);
}

// Looks up the leader's index on each call, so a change of leader takes effect at once. The result
// is the address of X; Y follows at + 4 and Z at + 8.
GameAddress MapSystem::LeaderPosition() const {
  const auto leader = memory_->Read<std::uint32_t>(address::kLeaderIndex);
  return address::kActorTable + leader * kActorStride + kActorPosition;
}

// Returns the first present record in reach by index, not the nearest. With the leader at (6, 6),
// both the entrance in record 0 and the save point in record 30 are in reach, and record 0 is
// returned.
GameAddress MapSystem::ObjectUnderLeader() const {
  const GameAddress position = LeaderPosition();
  const float x = memory_->Read<float>(position);
  const float z = memory_->Read<float>(position + 8);
  for (int i = 0; i < kObjectCount; ++i) {
    const GameAddress record = address::kOutdoorObject + i * kObjectStride;
    // Skipped before the distance test, so the coordinates left in a record that is not present
    // cannot match.
    if (memory_->Read<std::uint8_t>(record + kPresent) != 1) {
      continue;
    }
    const float dx = memory_->Read<float>(record + kX) - x;
    const float dz = memory_->Read<float>(record + kZ) - z;
    // Distance is measured on the ground plane only; height and layer play no part. The limit is
    // exclusive: dx 12 and dz 16 make exactly 20, which is out of reach.
    if (std::hypot(dx, dz) < kReach) {
      return record;
    }
  }
  return 0;
}

// The dialogue has no flag of its own; it counts as open while a present save point, outdoors or
// indoors, has state 1. This class writes that state only to items and chests, so a save point's 1
// comes from elsewhere, and the dialogue closes once it is gone.
bool MapSystem::SaveDialogueOpen() const {
  for (GameAddress base : {address::kOutdoorObject, address::kIndoorObject}) {
    for (int i = 0; i < kObjectCount; ++i) {
      const GameAddress record = base + i * kObjectStride;
      if (memory_->Read<std::uint8_t>(record + kKind) == kind::kSavePoint &&
          memory_->Read<std::uint8_t>(record + kPresent) == 1 &&
          memory_->Read<std::uint16_t>(record + kState) == 1) {
        return true;
      }
    }
  }
  return false;
}

void MapSystem::Advance(double seconds, bool inBattle) {
  // Runs before the battle and map mode check, so a pending Space still acts in a battle or a
  // town. Dropping below zero both triggers the action and marks that none is pending, so it fires
  // once per key.
  if (actionDue_ >= 0) {
    actionDue_ -= seconds;
    if (actionDue_ < 0) {
      ActOnObjectUnderLeader();
    }
  }
  // Returning here leaves the respawn timer as it stands; it goes on from the same value once the
  // party is back in a maze and out of battle.
  if (inBattle || memory_->Read<std::uint32_t>(address::kMapMode) != kMazeMode) {
    return;
  }
  respawnDue_ -= seconds;
  if (respawnDue_ > 0) {
    return;
  }
  // Restarts from the full interval and drops any overshoot, so one call revives at most one
  // monster: a step of 12 seconds brings back one, not two. The timer also runs while no monster
  // is missing, so one cleared 4 seconds into an interval is back after 1 second.
  respawnDue_ = kRespawnSeconds;
  // The lowest cleared index returns first, and the break leaves the others for later intervals.
  for (int monster = 0; monster < kMazeMonsters; ++monster) {
    const GameAddress present = address::kMonsterPresent + monster * kMonsterStride;
    if (memory_->Read<std::uint8_t>(present) == 0) {
      memory_->Write<std::uint8_t>(present, 1);
      break;
    }
  }
}

std::vector<std::string> MapSystem::StatusLines() const {
  int itemsLeft = 0;
  int items = 0;
  for (GameAddress base : {address::kOutdoorObject, address::kIndoorObject}) {
    for (int i = 0; i < kObjectCount; ++i) {
      const GameAddress record = base + i * kObjectStride;
      const std::uint8_t kind = memory_->Read<std::uint8_t>(record + kKind);
      // Total and remainder are counted by kind over both object arrays. The lists above
      // contribute 7 outdoors and 5 indoors, all untouched at the start.
      if (kind == kind::kLooseItem || kind == kind::kBigChest || kind == kind::kSmallChest) {
        ++items;
        itemsLeft += memory_->Read<std::uint16_t>(record + kState) == 0 ? 1 : 0;
      }
    }
  }
  int monsters = 0;
  for (int monster = 0; monster < kMonsterRecords; ++monster) {
    // Adds the presence bytes themselves, so the count relies on them being 0 or 1.
    monsters += memory_->Read<std::uint8_t>(address::kMonsterPresent + monster * kMonsterStride);
  }
  const bool maze = memory_->Read<std::uint32_t>(address::kMapMode) == kMazeMode;

  std::vector<std::string> lines;
  std::ostringstream map;
  map << "地图: " << (maze ? "迷宫" : "城镇") << "  层次 "
      << memory_->Read<std::int32_t>(address::kActorLayer) << "  物品未取 " << itemsLeft << '/'
      << items << "  怪物 " << monsters << "  手动存档 "
      << (memory_->Read<std::uint8_t>(address::kManualSaveFlag) == 1 ? "允许" : "禁止");
  lines.push_back(map.str());
  const GameAddress position = LeaderPosition();
  std::ostringstream leader;
  leader << "领队坐标 " << memory_->Read<float>(position) << ", "
         << memory_->Read<float>(position + 4) << ", " << memory_->Read<float>(position + 8);
  // Address 0 means nothing is in reach, and the line then ends after the coordinates.
  if (const GameAddress under = ObjectUnderLeader()) {
    const std::uint8_t kind = memory_->Read<std::uint8_t>(under + kKind);
    leader << "  脚下: " << KindName(kind)
           << (memory_->Read<std::uint16_t>(under + kState) == 0 ? "" : "(已用)");
  }
  lines.push_back(leader.str());
  if (SaveDialogueOpen()) {
    lines.push_back("存档画面已打开");
  }
  return lines;
}

// Returns true for a key this system takes, even when pressing it changes nothing, and false for
// the rest.
bool MapSystem::HandleKey(GameKey key) {
  if (key == GameKey::kMapMode) {
    const bool maze = memory_->Read<std::uint32_t>(address::kMapMode) == kMazeMode;
    // Only the mode word changes. The presence bytes stay, so monsters cleared before a visit to
    // town are still missing on return. Any mode other than the maze switches to the maze.
    memory_->Write<std::uint32_t>(address::kMapMode, maze ? kTownMode : kMazeMode);
    return true;
  }
  if (key != GameKey::kAction) {
    return false;
  }
  // A second Space during the delay is taken but does not restart it, so repeated presses cannot
  // keep putting the action off.
  if (actionDue_ < 0) {
    actionDue_ = kActionDelaySeconds;
  }
  return true;
}

// Only the state word is set; the contents stay in the record and nothing is added to the
// inventory here. Acting again on a used object writes the same 1.
void MapSystem::ActOnObjectUnderLeader() {
  // What is taken stays taken.
  const GameAddress under = ObjectUnderLeader();
  if (under == 0) {
    return;
  }
  const std::uint8_t kind = memory_->Read<std::uint8_t>(under + kKind);
  // Exits, mechanisms, signs and save points are left alone, so Space has no effect on them.
  if (kind == kind::kLooseItem || kind == kind::kBigChest || kind == kind::kSmallChest) {
    memory_->Write<std::uint16_t>(under + kState, 1);
  }
}

// These texts describe what HandleKey does and have to change along with it.
std::vector<std::string> MapSystem::KeyHelp() const {
  return {"Space: 打开脚下的宝箱, 拾取脚下的物品", "M: 迷宫/城镇 (迷宫里清掉的怪物会回来)"};
}

}  // namespace vellmora::sim
