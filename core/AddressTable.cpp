// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/AddressTable.h"

#include "core/Hex.h"
#include "core/TargetMemory.h"

namespace vellmora {

void AddressTable::Resolve(const TargetMemory& memory, int32_t pid) {
  MainMenuIconFlagAddr = HexToInt("458993");
  RoleConstAddr = HexToInt("57CF90");
  ManualSaveFlagAddr = HexToInt("5D1B95");
  EnemyTableAddr = HexToInt("977A94");
  InventoryMoveAddr = HexToInt("993000");
  CompendiumMoveAddr = InventoryMoveAddr + HexToInt("1500");
  SkillParamTableAddr = HexToInt("9A144C");
  ItemParamTableAddr = HexToInt("9D8ED0");
  ComboParamTableAddr = HexToInt("A3CED0");
  BattleAddr = HexToInt("C01CE8");
  LeaderSlotAddr = memory.ReadPointer(pid, BattleAddr - HexToInt("c")) + HexToInt("17c");
  PlayTimeAddr = BattleAddr + HexToInt("28");
  BeadUseAddr = HexToInt("C01E11");
  PartyAddr = HexToInt("C0F160");
  EquipAddr = PartyAddr + HexToInt("dc");
  AffinityAddr = PartyAddr - HexToInt("2e4");
  SkillBlockAddr = HexToInt("C0F2F4");
  InventoryAddr = HexToInt("C10CC4");
  CompendiumPtrAddr = InventoryAddr - HexToInt("10");
  PartyMemberFlagsAddr = HexToInt("C11124");
  ActorTableAddr = HexToInt("C11134");
  ActorLeaderFlagAddr = HexToInt("C113A8");
  ActorLayerAddr = HexToInt("C113A4");
  LeaderIndexAddr = HexToInt("C1C2FC");
  LeaderObjectAddr = HexToInt("C1D1E0");
  OutdoorObjectAddr = HexToInt("C39CF8");
  MonsterPresentAddr = HexToInt("CB0504");
  IndoorObjectAddr = HexToInt("D59694");
  MapModeAddr = HexToInt("F6F9A4");
  StoryFlagsAddr = HexToInt("F72BF0");
  WorldMapAddr = HexToInt("F79EE0");
  DialogueUiAddr = HexToInt("F7ADF4");
  DialogueAddr = HexToInt("F7B074");
  GameModeAddr = HexToInt("F7D71C");
  InterfacePtrAddr = GameModeAddr - HexToInt("4");
  ReviveFlagAddr = HexToInt("DE6CD8");
  IllusionFlagAddr = HexToInt("DE8B40");
  TitleAddr = HexToInt("228FFD0");
  SfxVolumeAddr = HexToInt("21AE348");
  MusicVolumeAddr = HexToInt("21152C14");
}

}  // namespace vellmora
