// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QGroupBox;
class QWidget;

namespace vellmora {

class AppContext;

// The factories of the game-table pages' groups, listed in the window's feature groups.
// Each builds everything of its group; a list and its editor find each other by objectName
// when a row is loaded.
QGroupBox* CreateItemListGroup(AppContext& context, QWidget* parent);     // 分组框19
QGroupBox* CreateItemEditorGroup(AppContext& context, QWidget* parent);   // 分组框27
QGroupBox* CreateSkillListGroup(AppContext& context, QWidget* parent);    // 分组框22
QGroupBox* CreateSkillEditorGroup(AppContext& context, QWidget* parent);  // 分组框28
QGroupBox* CreateEnemyListGroup(AppContext& context, QWidget* parent);    // 分组框18
QGroupBox* CreateEnemyEditorGroup(AppContext& context, QWidget* parent);  // 分组框26
QGroupBox* CreateComboAttackGroup(AppContext& context, QWidget* parent);  // 分组框29

}  // namespace vellmora
