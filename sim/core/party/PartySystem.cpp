// SPDX-License-Identifier: GPL-3.0-or-later
#include "PartySystem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <sstream>

#include "../GameLayout.h"

namespace vellmora::sim {

namespace {

constexpr int kMembers = static_cast<int>(kPartyMemberCount);

// Member record fields (32-bit integers).
constexpr std::uint32_t kLevel = 0x000;
constexpr std::uint32_t kJingMax = 0x004;
constexpr std::uint32_t kQiMax = 0x008;
constexpr std::uint32_t kShenMax = 0x00c;
constexpr std::uint32_t kCombat = 0x010;    // 武 防 速 运
constexpr std::uint32_t kElements = 0x020;  // 水 火 风 雷 土
constexpr std::uint32_t kExperience = 0x06c;
constexpr std::uint32_t kEquipment = 0x0dc;  // six slots of 12 bytes
constexpr std::uint32_t kJing = 0x154;
constexpr std::uint32_t kQi = 0x158;
constexpr std::uint32_t kShen = 0x15c;
constexpr std::uint32_t kSkills = 0x194;
constexpr std::uint32_t kMoneyOffset = 0x1b84;  // after the first member record

// The skill block: special skills, then six element blocks (水 火 雷 风 土 双).
constexpr std::uint32_t kSpecialIds = 0x00;
constexpr std::uint32_t kSpecialSwitches = 0x24;
constexpr std::uint32_t kElementIds = 0x30;
constexpr std::uint32_t kElementSwitches = 0x108;
constexpr std::uint32_t kElementUseCounts = 0x13e;
constexpr std::uint32_t kElementLevels = 0x1aa;
constexpr int kSlots = 9;

// The leader index is followed by the 五灵宗师 count and the party's five element values.
constexpr std::uint32_t kMasterCount = 0x14;
constexpr std::uint32_t kPartyElements = 0x18;

// The battle object points to the game's battle data, which also holds the level tables.
constexpr std::uint32_t kBattleDataPointer = 0x10;
constexpr std::uint32_t kBattleDataSize = 0x6000;
constexpr std::uint32_t kExpTableOffset = 0x5b88;
constexpr std::uint32_t kSecondLevelTableOffset = 0x4ED0;
constexpr int kLevelEntries = 101;

// Actor records.
constexpr std::uint32_t kActorPlacementX = 0x00;
constexpr std::uint32_t kActorPlacementZ = 0x08;
constexpr std::uint32_t kActorPosition = 0x9c;
constexpr std::uint32_t kActorLeaderFlag = 0x274;
constexpr std::uint32_t kActorObjectBias = 4;
constexpr std::uint32_t kSlotPosition = 0x08;

constexpr std::uint32_t kItemParamRecordSize = 0x320;
constexpr int kTitles = 66;
constexpr int kBeads = 7;

static_assert(address::kEquip == address::kParty + kEquipment);
static_assert(address::kSkillBlock == address::kParty + kSkills);

const char* const kNames[kMembers] = {"沐川", "苏棠", "芷萝", "岚汐", "墨崖"};

struct MemberSave {
  std::int32_t level;
  std::int32_t experience;
  std::int32_t jing, jingMax, qi, qiMax, shen, shenMax;
  std::array<std::int32_t, 4> combat;
  std::array<std::int32_t, 5> elements;
  bool travelling;
  float x, y, z;
};

// 岚汐 is hurt, 苏棠 short of 气; 墨崖 waits at the inn, outside the party.
constexpr std::array<MemberSave, kMembers> kSavedMembers{{
    {37,
     71240,
     1180,
     1320,
     640,
     640,
     480,
     480,
     {212, 168, 131, 45},
     {12, 30, 8, 15, 20},
     true,
     120.5f,
     0.0f,
     -48.25f},
    {35,
     66010,
     1050,
     1050,
     412,
     800,
     700,
     700,
     {150, 132, 176, 61},
     {35, 6, 22, 10, 9},
     true,
     118.0f,
     0.0f,
     -50.0f},
    {34,
     61875,
     990,
     990,
     900,
     900,
     820,
     820,
     {128, 121, 143, 70},
     {18, 14, 31, 26, 5},
     true,
     122.0f,
     0.0f,
     -51.5f},
    {36,
     69300,
     733,
     1100,
     520,
     520,
     301,
     450,
     {198, 181, 117, 38},
     {9, 11, 17, 33, 28},
     true,
     119.0f,
     0.0f,
     -53.0f},
    {30,
     44120,
     1400,
     1400,
     400,
     400,
     360,
     360,
     {240, 205, 98, 22},
     {7, 19, 12, 8, 36},
     false,
     64.0f,
     3.5f,
     210.0f},
}};

// Skill ids of the skill catalogue: water 1xxx, fire 2xxx, wind 3xxx, thunder 4xxx,
// earth 5xxx, dual 6xxx, special 8xxx and 9xxx; 0 is an empty slot. Block order 水 火 雷 风 土 双.
constexpr std::array<std::int32_t, 6> kElementIdBase{1000, 2000, 4000, 3000, 5000, 6000};

// Worn items: (catalogue row, item id) for body, head, feet, two accessories, weapon.
struct WornItem {
  int row;
  std::int32_t id;
};
constexpr std::array<std::array<WornItem, 6>, kMembers> kWorn{{
    {{{229, 7003}, {274, 8003}, {310, 9004}, {337, 10001}, {0, 0}, {400, 11212}}},
    {{{228, 7002}, {273, 8002}, {309, 9003}, {339, 10003}, {338, 10002}, {377, 11101}}},
    {{{227, 7001}, {272, 8001}, {308, 9002}, {340, 10004}, {0, 0}, {401, 11301}}},
    {{{230, 7004}, {275, 8004}, {307, 9001}, {341, 10005}, {337, 10001}, {378, 11102}}},
    {{{228, 7002}, {0, 0}, {309, 9003}, {0, 0}, {0, 0}, {380, 11104}}},
}};

constexpr std::array<std::int32_t, kMembers> kAffinities{0, 180, 155, 210, 40};
constexpr std::array<std::uint8_t, kBeads> kBeadUses{3, 1, 0, 4, 2, 0, 1};

// 精 气 神 lost per second by each travelling member while draining.
constexpr std::array<double, 3> kDrainPerSecond{40.0, 15.0, 10.0};

std::int32_t ExpForLevel(int level) {
  return 60 * level * level + 140 * level + 100;
}

}  // namespace

std::vector<SimSwitch> PartySystem::Switches() const {
  return {{"drain", "The travelling party loses 精, 气 and 神 over time outside battle."}};
}

void PartySystem::LayOut(SaveContext& save) {
  memory_ = &save.memory;
  draining_ = save.switches.count("drain") > 0;
  LayOutMembers();
  for (int member = 0; member < kMembers; ++member) {
    LayOutSkills(member);
    LayOutEquipment(member);
  }
  LayOutLevelTables(save);
  LayOutRosterAndActors();
  LayOutPartyValues();
}

void PartySystem::LayOutMembers() {
  for (int member = 0; member < kMembers; ++member) {
    const MemberSave& saved = kSavedMembers[member];
    const GameAddress record = address::kParty + member * kPartyMemberStride;
    memory_->Write(record + kLevel, saved.level);
    memory_->Write(record + kExperience, saved.experience);
    memory_->Write(record + kJing, saved.jing);
    memory_->Write(record + kJingMax, saved.jingMax);
    memory_->Write(record + kQi, saved.qi);
    memory_->Write(record + kQiMax, saved.qiMax);
    memory_->Write(record + kShen, saved.shen);
    memory_->Write(record + kShenMax, saved.shenMax);
    for (std::uint32_t i = 0; i < saved.combat.size(); ++i) {
      memory_->Write(record + kCombat + 4 * i, saved.combat[i]);
    }
    for (std::uint32_t i = 0; i < saved.elements.size(); ++i) {
      memory_->Write(record + kElements + 4 * i, saved.elements[i]);
    }
  }
  memory_->Write<std::int32_t>(address::kParty + kMoneyOffset, 12850);
}

void PartySystem::LayOutSkills(int member) {
  const GameAddress block = address::kSkillBlock + member * kPartyMemberStride;
  // Each member knows a few special skills and, per element, a number of skills that grows
  // with the member's affinity to it.
  for (int slot = 0; slot < 3 + member % 2; ++slot) {
    const std::int32_t id = (slot % 2 == 0 ? 8001 : 9001) + member * 2 + slot / 2;
    memory_->Write(block + kSpecialIds + 4 * slot, id);
    memory_->Write<std::uint8_t>(block + kSpecialSwitches + slot, 1);
  }
  // Slot 9 of the special block holds the member's own finishing move.
  memory_->Write<std::int32_t>(block + kSpecialIds + 4 * 8, 9006 + member);
  memory_->Write<std::uint8_t>(block + kSpecialSwitches + 8, member % 2);
  for (std::uint32_t element = 0; element < 6; ++element) {
    const int known = 2 + static_cast<int>((element + member) % 5);
    for (int slot = 0; slot < known && slot < kSlots; ++slot) {
      const std::int32_t id = kElementIdBase[element] + 1 + slot * 2 + member % 2;
      memory_->Write(block + kElementIds + element * 0x24 + 4 * slot, id);
      memory_->Write<std::uint8_t>(block + kElementSwitches + element * 9 + slot,
                                   slot == known - 1 ? 0 : 1);
      memory_->Write<std::int16_t>(block + kElementUseCounts + element * 0x12 + 2 * slot,
                                   static_cast<std::int16_t>(120 - slot * 17 + member * 5));
      memory_->Write<std::uint8_t>(block + kElementLevels + element * 9 + slot,
                                   static_cast<std::uint8_t>(std::max(0, 3 - slot)));
    }
  }
}

void PartySystem::LayOutEquipment(int member) {
  const GameAddress worn = address::kEquip + member * kPartyMemberStride;
  for (std::uint32_t slot = 0; slot < kWorn[member].size(); ++slot) {
    const WornItem& item = kWorn[member][slot];
    if (item.id == 0) {
      continue;
    }
    memory_->Write(worn + 12 * slot, item.id);
    memory_->Write<std::int32_t>(worn + 12 * slot + 4, 1);
    memory_->Write<std::uint32_t>(worn + 12 * slot + 8,
                                  address::kItemParamTable + item.row * kItemParamRecordSize);
  }
}

void PartySystem::LayOutLevelTables(SaveContext& save) {
  const GameAddress battle = memory_->Read<std::uint32_t>(address::kBattle);
  GameAddress data = memory_->Read<std::uint32_t>(battle + kBattleDataPointer);
  if (data == 0) {
    data = save.heap.Allocate(kBattleDataSize);
    memory_->Write<std::uint32_t>(battle + kBattleDataPointer, data);
  } else {
    // The battle data was laid out with room for its units only: keep the rest of it, where
    // the level tables lie, from being handed out for anything else.
    const GameAddress next = save.heap.Allocate(0, 16);
    if (next < data + kBattleDataSize) {
      save.heap.Allocate(data + kBattleDataSize - next, 1);
    }
  }
  std::int32_t total = 0;
  for (int level = 0; level < kLevelEntries; ++level) {
    memory_->Write(data + kExpTableOffset + 4 * level, ExpForLevel(level));
    total += level * 3;
    memory_->Write(data + kSecondLevelTableOffset + 4 * level, total);
  }
}

GameAddress PartySystem::ExpTable() const {
  const GameAddress battle = memory_->Read<std::uint32_t>(address::kBattle);
  return memory_->Read<std::uint32_t>(battle + kBattleDataPointer) + kExpTableOffset;
}

void PartySystem::LayOutRosterAndActors() {
  for (int member = 0; member < kMembers; ++member) {
    const MemberSave& saved = kSavedMembers[member];
    memory_->Write<std::uint8_t>(address::kPartyMemberFlags + member, saved.travelling ? 1 : 0);
    const GameAddress actor = address::kActorTable + member * kActorStride;
    memory_->Write(actor + kActorPlacementX, saved.x);
    memory_->Write(actor + kActorPlacementZ, saved.z);
    memory_->Write(actor + kActorPosition, saved.x);
    memory_->Write(actor + kActorPosition + 4, saved.y);
    memory_->Write(actor + kActorPosition + 8, saved.z);
    memory_->Write<std::int32_t>(actor + kActorLeaderFlag, member == 0 ? 1 : 0);
  }
  const GameAddress leaderObject = address::kActorTable - kActorObjectBias;
  memory_->Write<std::int32_t>(address::kLeaderIndex, 0);
  memory_->Write<std::uint32_t>(address::kLeaderObject, leaderObject);
  // The leader's slot keeps the leader's object and the spot the party last rested at.
  const GameAddress slot =
      memory_->Read<std::uint32_t>(address::kLeaderSlotBase) + kLeaderSlotOffset;
  memory_->Write<std::uint32_t>(slot, leaderObject);
  memory_->Write(slot + kSlotPosition, 96.0f);
  memory_->Write(slot + kSlotPosition + 4, 1.25f);
  memory_->Write(slot + kSlotPosition + 8, -12.5f);
}

void PartySystem::LayOutPartyValues() {
  for (int member = 0; member < kMembers; ++member) {
    memory_->Write(address::kAffinity + 4 * member, kAffinities[member]);
  }
  for (int bead = 0; bead < kBeads; ++bead) {
    memory_->Write(address::kBeadUse + bead, kBeadUses[bead]);
  }
  for (int title = 0; title < kTitles; ++title) {
    memory_->Write<std::int32_t>(address::kTitle + 4 * title, (title * 37 + 11) % 150);
  }
  memory_->Write<std::int32_t>(address::kLeaderIndex + kMasterCount, 2);
  const std::array<std::int32_t, 5> partyElements{3, 5, 2, 7, 4};
  for (std::uint32_t k = 0; k < partyElements.size(); ++k) {
    memory_->Write(address::kLeaderIndex + kPartyElements + 4 * k, partyElements[k]);
  }
}

void PartySystem::Advance(double seconds, bool inBattle) {
  if (draining_ && !inBattle) {
    Drain(seconds);
  }
}

void PartySystem::Drain(double seconds) {
  constexpr std::array<std::uint32_t, 3> kCurrent{kJing, kQi, kShen};
  for (int member = 0; member < kMembers; ++member) {
    if (memory_->Read<std::uint8_t>(address::kPartyMemberFlags + member) != 1) {
      continue;
    }
    const GameAddress record = address::kParty + member * kPartyMemberStride;
    for (int vital = 0; vital < 3; ++vital) {
      double& debt = drainDebt_[member][vital];
      debt += kDrainPerSecond[vital] * seconds;
      const auto whole = static_cast<std::int32_t>(debt);
      if (whole == 0) {
        continue;
      }
      debt -= whole;
      const GameAddress field = record + kCurrent[vital];
      // The fog weakens but never fells anyone.
      memory_->Write(field, std::max(1, memory_->Read<std::int32_t>(field) - whole));
    }
  }
}

std::vector<std::string> PartySystem::StatusLines() const {
  std::vector<std::string> lines;
  const std::int32_t leader = memory_->Read<std::int32_t>(address::kLeaderIndex);
  std::ostringstream party;
  party << "队伍:";
  for (int member = 0; member < kMembers; ++member) {
    if (memory_->Read<std::uint8_t>(address::kPartyMemberFlags + member) != 0) {
      party << ' ' << kNames[member] << (member == leader ? "(领队)" : "");
    }
  }
  party << "  金钱 " << memory_->Read<std::int32_t>(address::kParty + kMoneyOffset);
  lines.push_back(party.str());
  for (int member = 0; member < kMembers; ++member) {
    const GameAddress record = address::kParty + member * kPartyMemberStride;
    std::ostringstream line;
    line << kNames[member] << " Lv" << memory_->Read<std::int32_t>(record + kLevel) << " 精 "
         << memory_->Read<std::int32_t>(record + kJing) << '/'
         << memory_->Read<std::int32_t>(record + kJingMax) << " 气 "
         << memory_->Read<std::int32_t>(record + kQi) << '/'
         << memory_->Read<std::int32_t>(record + kQiMax) << " 神 "
         << memory_->Read<std::int32_t>(record + kShen) << '/'
         << memory_->Read<std::int32_t>(record + kShenMax);
    lines.push_back(line.str());
  }
  lines.push_back(std::string("毒雾(D): ") + (draining_ ? "开" : "关"));
  return lines;
}

bool PartySystem::HandleKey(GameKey key) {
  if (key != GameKey::kDrain) {
    return false;
  }
  draining_ = !draining_;
  return true;
}

std::vector<std::string> PartySystem::KeyHelp() const {
  return {"D: 毒雾 (队伍在战斗外失去精气神)"};
}

}  // namespace vellmora::sim
