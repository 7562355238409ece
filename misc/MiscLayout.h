// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// Where the game keeps what the miscellaneous groups show and switch, relative to the
// address table's rows and the objects its pointers lead to.
namespace vellmora::misc {

// The interface object (pointer at InterfacePtrAddr) leads to the five-spirit wheel, the
// minimap and the mini-game values.
inline constexpr uint32_t kWheelPointer = 0x4a8;
inline constexpr uint32_t kMinimapPointer = 0x24;

// The five-spirit wheel: a flag, the five charges (水 火 风 雷 土) and a list of six entry
// objects, each with a flag and a second word written with it.
inline constexpr uint32_t kWheelFlag = 0x38;
inline constexpr uint32_t kWheelCharges = 0x6c;
inline constexpr uint32_t kWheelEntryList = 0x24;
inline constexpr uint32_t kEntryFlag = 0x38;
inline constexpr uint32_t kEntryFlagCompanion = 0x3c;
inline constexpr int kElementCount = 5;
inline constexpr int kWheelEntryCount = 6;
inline constexpr int32_t kFullCharge = 9;

// In the battle block (core/GameObjects.h): the transformation counters of members 1 and 3
// and the encounter word.
inline constexpr uint32_t kFirstTransformCounter = 0x5fc;
inline constexpr uint32_t kThirdTransformCounter = 0xe1c;
inline constexpr uint32_t kEncounterWord = 0x5D68;
inline constexpr int32_t kNoEncounters = 0x5CA300;

// Volumes: music as integers (bar position × 12), sound effects as floats (position × 2/100).
inline constexpr uint32_t kMusicVolumeObject = 0xc;
inline constexpr uint32_t kMusicVolumes = 0x6c;
inline constexpr uint32_t kSfxVolumes = 0xcc;
inline constexpr int32_t kMusicVolumeStep = 12;

// Party statuses: four bytes in the party block, 诱敌 just before the leader index, and the
// time they have run, a float after it.
inline constexpr uint32_t kPartyStatuses = 0x4f;
inline constexpr uint32_t kLureStatusBefore = 7;
inline constexpr uint32_t kStatusElapsed = 8;
inline constexpr float kStatusElapsedOff = 60.0f;

// Weather bytes just before the battle pointer, free rotation just before the role constants.
inline constexpr uint32_t kSnowBefore = 0x34;
inline constexpr uint32_t kRainBefore = 0x33;
inline constexpr uint32_t kFreeRotationBefore = 0x3c;

// The dialogue interface block.
inline constexpr uint32_t kDialogueOn = 0x24;
inline constexpr uint32_t kDialogueBoxShown = 0x74;

// The minimap object.
inline constexpr uint32_t kMinimapPlacement = 0x3c0;  // left, top, width, height
inline constexpr uint32_t kMinimapShown = 0x3e8;
inline constexpr uint32_t kMinimapSecondWord = 0x34;
inline constexpr uint32_t kMinimapSwitchWord = 0x38;
inline constexpr uint32_t kMinimapShownWord = 0xfc;

// The dialogue the game shows: a pointer to its text, and its length after it.
inline constexpr uint32_t kDialogueLength = 4;

// Role constants: 24 floats this far apart; 19 and 20 are the protagonist's walking and
// running speed, 13 the fourth tracking range.
inline constexpr int kRoleConstCount = 24;
inline constexpr uint32_t kRoleConstStride = 0x24;
inline constexpr int kWalkSpeed = 19;
inline constexpr int kRunSpeed = 20;
inline constexpr int kFractionalConst = 13;
inline constexpr float kDefaultWalkSpeed = 100.0f;
inline constexpr float kDefaultRunSpeed = 200.0f;
inline constexpr float kNoEncounterTracking = 0.5f;

// What the lock of the mini-game's combo count holds.
inline constexpr int32_t kComboHeld = 10000;

}  // namespace vellmora::misc
