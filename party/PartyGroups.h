// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QGroupBox;
class QWidget;

namespace vellmora {

class AppContext;

// The factories of the party's page groups, listed in the window's feature groups.
QGroupBox* CreateAttributesGroup(AppContext& context, QWidget* parent);       // 分组框6
QGroupBox* CreateSkillsEquipmentGroup(AppContext& context, QWidget* parent);  // 分组框2
QGroupBox* CreateTitlesGroup(AppContext& context, QWidget* parent);           // 分组框12
QGroupBox* CreateRosterGroup(AppContext& context, QWidget* parent);           // 分组框13
QGroupBox* CreateAffinityGroup(AppContext& context, QWidget* parent);         // 分组框17
QGroupBox* CreateBeadGroup(AppContext& context, QWidget* parent);             // 分组框5

}  // namespace vellmora
