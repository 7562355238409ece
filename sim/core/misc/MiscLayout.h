// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The game's interface object and the smaller switches the miscellaneous page reaches: where
// each lies from the game's fixed addresses or from the objects their pointers lead to.
// Written from the game's records, independently of the modifier.

#include <cstdint>

namespace vellmora::sim::misc_layout {

// The interface object: its pointers to the five-spirit wheel and (twice removed) the
// minimap, and the spirit-chasing mini-game's values.
inline constexpr std::uint32_t kInterfaceSize = 0x6000;
inline constexpr std::uint32_t kInterfaceWheel = 0x4a8;
inline constexpr std::uint32_t kInterfaceMinimapHandle = 0x24;
inline constexpr std::uint32_t kMiniGameTime = 0x54F4;
inline constexpr std::uint32_t kMiniGameSecondLife = 0x54F8;
inline constexpr std::uint32_t kMiniGameFirstLife = 0x5504;
inline constexpr std::uint32_t kMiniGameCombo = 0x5514;

// The wheel: entry list pointer, flag, five charges; each entry object's flag pair.
inline constexpr std::uint32_t kWheelSize = 0x100;
inline constexpr std::uint32_t kWheelEntries = 0x24;
inline constexpr std::uint32_t kWheelFlag = 0x38;
inline constexpr std::uint32_t kWheelCharges = 0x6c;
inline constexpr int kWheelEntryCount = 6;
inline constexpr std::uint32_t kEntrySize = 0x40;
inline constexpr std::uint32_t kEntryFlag = 0x38;
inline constexpr std::uint32_t kEntryFlagPair = 0x3c;
inline constexpr std::int32_t kMaxCharge = 9;

// The minimap object.
inline constexpr std::uint32_t kMinimapSize = 0x400;
inline constexpr std::uint32_t kMinimapWordA = 0x34;
inline constexpr std::uint32_t kMinimapWordB = 0x38;
inline constexpr std::uint32_t kMinimapWordC = 0xfc;
inline constexpr std::uint32_t kMinimapLeft = 0x3c0;
inline constexpr std::uint32_t kMinimapShown = 0x3e8;

// In the battle data block (battle object + 0x10): the transformation counters of the first
// and third members (field 0x3b0 of battle units 0 and 2) and the encounter behaviour.
inline constexpr std::uint32_t kBattleDataPointer = 0x10;
inline constexpr std::uint32_t kFirstTransform = 0x5fc;
inline constexpr std::uint32_t kThirdTransform = 0xe1c;
inline constexpr std::uint32_t kEncounterWord = 0x5D68;
inline constexpr std::uint32_t kEncountersOn = 0x5CA1C0;
inline constexpr std::uint32_t kEncountersOff = 0x5CA300;

// Volumes: music through two pointers, sound effects through one.
inline constexpr std::uint32_t kMusicHolder = 0xc;
inline constexpr std::uint32_t kMusicVolumes = 0x6c;
inline constexpr std::uint32_t kSfxVolumes = 0xcc;

// Party statuses (避邪 退魔 神眼 精进) in the party block, 诱敌 before the leader index, the
// statuses' elapsed time after it.
inline constexpr std::uint32_t kPartyStatuses = 0x4f;
inline constexpr std::uint32_t kLureBeforeLeader = 7;
inline constexpr std::uint32_t kStatusTimeAfterLeader = 8;
inline constexpr float kStatusDuration = 60.0f;

// Weather bytes before the battle pointer; free rotation before the role constants.
inline constexpr std::uint32_t kSnowBeforeBattle = 0x34;
inline constexpr std::uint32_t kRainBeforeBattle = 0x33;
inline constexpr std::uint32_t kFreeRotationBeforeRoleConst = 0x3c;

// The dialogue interface block and the dialogue text.
inline constexpr std::uint32_t kDialogueOn = 0x24;
inline constexpr std::uint32_t kDialogueBoxShown = 0x74;
inline constexpr std::uint32_t kDialogueTextBuffer = 0x200;
inline constexpr std::uint32_t kDialogueLength = 4;

// The role constants: 24 floats 0x24 apart; 19 walking, 20 running speed of the protagonist.
inline constexpr int kRoleConstCount = 24;
inline constexpr std::uint32_t kRoleConstStride = 0x24;
inline constexpr int kWalkSpeed = 19;
inline constexpr int kRunSpeed = 20;

}  // namespace vellmora::sim::misc_layout
