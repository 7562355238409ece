// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QGroupBox;
class QWidget;

namespace vellmora {

class AppContext;

// The factories of the miscellaneous groups, listed in the window's feature groups.
QGroupBox* CreateMiscPageGroup(AppContext& context, QWidget* parent);       // 分组框38
QGroupBox* CreateRoleConstantsGroup(AppContext& context, QWidget* parent);  // 分组框34
QGroupBox* CreateMiniGameGroup(AppContext& context, QWidget* parent);       // 分组框1

}  // namespace vellmora
