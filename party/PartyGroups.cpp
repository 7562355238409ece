// SPDX-License-Identifier: GPL-3.0-or-later
#include "party/PartyGroups.h"

#include "party/AffinityGroup.h"
#include "party/AttributesGroup.h"
#include "party/BeadGroup.h"
#include "party/RosterGroup.h"
#include "party/SkillsEquipmentGroup.h"
#include "party/TitlesGroup.h"

namespace vellmora {

QGroupBox* CreateAttributesGroup(AppContext& context, QWidget* parent) {
  return new AttributesGroup(context, parent);
}
QGroupBox* CreateSkillsEquipmentGroup(AppContext& context, QWidget* parent) {
  return new SkillsEquipmentGroup(context, parent);
}
QGroupBox* CreateTitlesGroup(AppContext& context, QWidget* parent) {
  return new TitlesGroup(context, parent);
}
QGroupBox* CreateRosterGroup(AppContext& context, QWidget* parent) {
  return new RosterGroup(context, parent);
}
QGroupBox* CreateAffinityGroup(AppContext& context, QWidget* parent) {
  return new AffinityGroup(context, parent);
}
QGroupBox* CreateBeadGroup(AppContext& context, QWidget* parent) {
  return new BeadGroup(context, parent);
}

}  // namespace vellmora
