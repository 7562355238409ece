// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace vellmora {

class TargetMemory;

// Where the supported game keeps what the tool reads and writes. All rows are 0 until
// a supported game is found; every attached tick resolves them again.
struct AddressTable {
  uint32_t MainMenuIconFlagAddr = 0;
  uint32_t RoleConstAddr = 0;
  uint32_t ManualSaveFlagAddr = 0;
  uint32_t EnemyTableAddr = 0;
  uint32_t InventoryMoveAddr = 0;
  uint32_t CompendiumMoveAddr = 0;
  uint32_t SkillParamTableAddr = 0;
  uint32_t ItemParamTableAddr = 0;
  uint32_t ComboParamTableAddr = 0;
  uint32_t BattleAddr = 0;
  uint32_t LeaderSlotAddr = 0;
  uint32_t PlayTimeAddr = 0;
  uint32_t BeadUseAddr = 0;
  uint32_t PartyAddr = 0;
  uint32_t EquipAddr = 0;
  uint32_t AffinityAddr = 0;
  uint32_t SkillBlockAddr = 0;
  uint32_t InventoryAddr = 0;
  uint32_t CompendiumPtrAddr = 0;
  uint32_t PartyMemberFlagsAddr = 0;
  uint32_t ActorTableAddr = 0;
  uint32_t ActorLeaderFlagAddr = 0;
  uint32_t ActorLayerAddr = 0;
  uint32_t LeaderIndexAddr = 0;
  uint32_t LeaderObjectAddr = 0;
  uint32_t OutdoorObjectAddr = 0;
  uint32_t MonsterPresentAddr = 0;
  uint32_t IndoorObjectAddr = 0;
  uint32_t MapModeAddr = 0;
  uint32_t StoryFlagsAddr = 0;
  uint32_t WorldMapAddr = 0;
  uint32_t DialogueUiAddr = 0;
  uint32_t DialogueAddr = 0;
  uint32_t GameModeAddr = 0;
  uint32_t InterfacePtrAddr = 0;
  uint32_t ReviveFlagAddr = 0;
  uint32_t IllusionFlagAddr = 0;
  uint32_t TitleAddr = 0;
  uint32_t SfxVolumeAddr = 0;
  uint32_t MusicVolumeAddr = 0;

  // Fills every row in order; LeaderSlotAddr follows the pointer the game keeps
  // 12 bytes before BattleAddr (a failed read leaves it at -1 + 0x17c).
  void Resolve(const TargetMemory& memory, int32_t pid);

  bool operator==(const AddressTable&) const = default;
};

}  // namespace vellmora
