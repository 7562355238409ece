// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The records of the game's four parameter tables, as the game lays them out. Offsets are
// from a record's address; some records keep a field just before it.

#include <cstdint>

#include "../GameLayout.h"

namespace vellmora::sim::tables {

// Items: one 800-byte record per item kind, in the order of the item catalogue.
namespace item {
inline constexpr std::uint32_t kStride = 0x320;
inline constexpr int kCount = 501;
inline constexpr std::uint32_t kId = 0x000;
inline constexpr std::uint32_t kName = 0x004;
inline constexpr std::uint32_t kModel = 0x024;
inline constexpr std::uint32_t kDescription = 0x060;
inline constexpr std::uint32_t kPrice = 0x260;
inline constexpr std::uint32_t kType = 0x264;  // 1 to 12
inline constexpr std::uint32_t kWeaponKind = 0x265;
inline constexpr std::uint32_t kUsableBy = 0x266;  // five members
inline constexpr std::uint32_t kElements = 0x26b;  // 水 火 风 雷 土
inline constexpr std::uint32_t kAntiqueValue = 0x270;
inline constexpr std::uint32_t kSpecial = 0x274;
inline constexpr std::uint32_t kRange = 0x275;
inline constexpr std::uint32_t kModes = 0x277;    // 12 bytes
inline constexpr std::uint32_t kValues = 0x284;   // 12 × int16
inline constexpr std::uint32_t kMarks = 0x29c;    // 25 bytes, weapons only
inline constexpr std::uint32_t kEffects = 0x2bc;  // 25 × int16: effect or chance
inline constexpr std::uint32_t kExtraEffects = 0x2f2;
inline constexpr std::uint32_t kCombo = 0x2fc;  // 连击, then 气耗 神耗 暴击 特技 from 0x300
inline constexpr std::uint32_t kQiCost = 0x300;
inline constexpr std::uint32_t kCritical = 0x304;
inline constexpr std::uint32_t kOwner = 0x30c;  // member 1 to 4 or -1
inline constexpr std::uint32_t kRecipePartner = 0x310;
inline constexpr std::uint32_t kRecipeProduct = 0x318;
inline constexpr std::uint32_t kAffinity = 0x31c;
}  // namespace item

// Skills: 760 bytes apart, each addressed by its name; the id lies 0x1c before it.
namespace skill {
inline constexpr std::uint32_t kStride = 0x2F8;
inline constexpr int kCount = 160;
inline constexpr std::uint32_t kIdBefore = 0x1c;
inline constexpr std::uint32_t kName = 0x000;
inline constexpr std::uint32_t kDescription = 0x020;
inline constexpr std::uint32_t kLearnableBy = 0x220;
inline constexpr std::uint32_t kRange = 0x225;
inline constexpr std::uint32_t kSpecial = 0x226;
inline constexpr std::uint32_t kModes = 0x227;
inline constexpr std::uint32_t kValues = 0x234;
inline constexpr std::uint32_t kStatuses = 0x24e;
inline constexpr std::uint32_t kJingCost = 0x290;
inline constexpr std::uint32_t kQiCost = 0x294;
inline constexpr std::uint32_t kShenCost = 0x298;
inline constexpr std::uint32_t kGuCost = 0x2a4;
inline constexpr std::uint32_t kLevelUses = 0x2aa;  // levels 2, 3, 4
inline constexpr std::uint32_t kNextMemberLevel = 0x2ad;
inline constexpr std::uint32_t kNextSkillLevel = 0x2ae;
inline constexpr std::uint32_t kNextSkill = 0x2b0;
inline constexpr std::uint32_t kDualResults = 0x2b8;   // 3 × 32-bit
inline constexpr std::uint32_t kDualPartners = 0x2c4;  // 3 × 32-bit
inline constexpr std::uint32_t kDualPartnerLevels = 0x2d0;
inline constexpr std::uint32_t kDualOwnLevels = 0x2d3;
inline constexpr std::uint32_t kDualMemberLevels = 0x2d6;
}  // namespace skill

// Enemies: the five party members, then the enemies; the record's code lies before it.
namespace enemy {
inline constexpr std::uint32_t kStride = 0x354;
inline constexpr int kCount = 131;
inline constexpr int kPartyRecords = 5;
inline constexpr std::uint32_t kCodeBefore = 0x4;
inline constexpr std::uint32_t kRace = 0x000;  // int16, 1 人 to 6 魔
inline constexpr std::uint32_t kDescription = 0x002;
inline constexpr std::uint32_t kModel = 0x202;
inline constexpr std::uint32_t kName = 0x254;
inline constexpr std::uint32_t kValues =
    0x274;  // 13 × int32: level, 精 气 神, 武 防 速 运, 水 火 雷 风 土
inline constexpr std::uint32_t kStatuses = 0x2a8;  // 26 flags in battle status order
inline constexpr std::uint32_t kExperience = 0x2e0;
inline constexpr std::uint32_t kAttackStyle = 0x2e8;
inline constexpr std::uint32_t kSpells = 0x2f4;  // 4 skill ids
inline constexpr std::uint32_t kSpellLevels = 0x304;
inline constexpr std::uint32_t kExtraQi = 0x308;
inline constexpr std::uint32_t kDrop = 0x334;
inline constexpr std::uint32_t kDropCount = 0x338;
inline constexpr std::uint32_t kCorpse = 0x33c;
inline constexpr std::uint32_t kUsedSpell = 0x340;
inline constexpr std::uint32_t kChance = 0x344;
inline constexpr std::uint32_t kStolen = 0x348;
inline constexpr std::uint32_t kStolenCount = 0x34c;  // int16
inline constexpr std::uint32_t kMoney = 0x34e;        // int16
}  // namespace enemy

// Combined attacks: ten records.
namespace combo {
inline constexpr std::uint32_t kStride = 0x27c;
inline constexpr int kCount = 10;
inline constexpr std::uint32_t kName = 0x000;
inline constexpr std::uint32_t kCode = 0x020;
inline constexpr std::uint32_t kParticipants = 0x024;  // 4 character ids
inline constexpr std::uint32_t kPositions = 0x034;
inline constexpr std::uint32_t kMove = 0x038;
inline constexpr std::uint32_t kWeapons = 0x03c;
inline constexpr std::uint32_t kStates = 0x040;  // 4 × int32, -1 none
inline constexpr std::uint32_t kDescription = 0x050;
inline constexpr std::uint32_t kRange = 0x250;
inline constexpr std::uint32_t kEffectKinds = 0x251;
inline constexpr std::uint32_t kEffectValues = 0x25e;  // 12 × int16
}  // namespace combo

}  // namespace vellmora::sim::tables
