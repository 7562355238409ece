// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QGroupBox;
class QWidget;

namespace vellmora {

class AppContext;

// The factories of the inventory and story groups, listed in the window's feature groups.
QGroupBox* CreateInventoryListGroup(AppContext& context, QWidget* parent);  // 分组框3
QGroupBox* CreateItemCountsGroup(AppContext& context, QWidget* parent);     // 分组框4
QGroupBox* CreateStoryGroup(AppContext& context, QWidget* parent);          // 分组框37
QGroupBox* CreateWorldMapGroup(AppContext& context, QWidget* parent);       // 分组框35

}  // namespace vellmora
