// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/FeatureGroups.h"

#include "battle/BattleUnitGroup.h"
#include "gamedb/GameDbGroups.h"
#include "inventory/InventoryGroups.h"
#include "map/MapGroup.h"
#include "misc/MiscGroups.h"
#include "party/PartyGroups.h"

namespace vellmora {

std::span<const FeatureGroup> FeatureGroups() {
  // Each feature area adds its page groups here: {objectName, factory}.
  static constexpr FeatureGroup kGroups[] = {
      {"", nullptr},  // placeholder so the list is never empty
      {"分组框6", &CreateAttributesGroup},
      {"分组框2", &CreateSkillsEquipmentGroup},
      {"分组框12", &CreateTitlesGroup},
      {"分组框13", &CreateRosterGroup},
      {"分组框17", &CreateAffinityGroup},
      {"分组框5", &CreateBeadGroup},
      {"分组框7", &BattleUnitGroup::Create},
      {"分组框9", &map::MapGroup::Create},
      {"分组框3", &CreateInventoryListGroup},
      {"分组框4", &CreateItemCountsGroup},
      {"分组框37", &CreateStoryGroup},
      {"分组框35", &CreateWorldMapGroup},
      {"分组框19", &CreateItemListGroup},
      {"分组框27", &CreateItemEditorGroup},
      {"分组框22", &CreateSkillListGroup},
      {"分组框28", &CreateSkillEditorGroup},
      {"分组框18", &CreateEnemyListGroup},
      {"分组框26", &CreateEnemyEditorGroup},
      {"分组框29", &CreateComboAttackGroup},
      {"分组框38", &CreateMiscPageGroup},
      {"分组框34", &CreateRoleConstantsGroup},
      {"分组框1", &CreateMiniGameGroup},
  };
  return std::span(kGroups).subspan(1);
}

}  // namespace vellmora
