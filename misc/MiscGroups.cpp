// SPDX-License-Identifier: GPL-3.0-or-later
#include "misc/MiscGroups.h"

#include "misc/MiniGameGroup.h"
#include "misc/MiscPageGroup.h"
#include "misc/RoleConstantsGroup.h"

namespace vellmora {

QGroupBox* CreateMiscPageGroup(AppContext& context, QWidget* parent) {
  return new MiscPageGroup(context, parent);
}
QGroupBox* CreateRoleConstantsGroup(AppContext& context, QWidget* parent) {
  return new RoleConstantsGroup(context, parent);
}
QGroupBox* CreateMiniGameGroup(AppContext& context, QWidget* parent) {
  return new MiniGameGroup(context, parent);
}

}  // namespace vellmora
