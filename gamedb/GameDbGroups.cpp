// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamedb/GameDbGroups.h"

#include "app/AppContext.h"
#include "gamedb/ComboAttackGroup.h"
#include "gamedb/EnemyEditorGroup.h"
#include "gamedb/ItemEditorGroup.h"
#include "gamedb/RecordListGroup.h"
#include "gamedb/SkillEditorGroup.h"

namespace vellmora {

namespace {

using gamedb::RecordListLayout;

// The item's name follows its 32-bit id.
constexpr RecordListLayout kItemList = {
    "超级列表框3",
    "超级按钮51",
    "读取物品名称",
    "编辑框1001",
    "物品名称",
    "超级按钮1001",
    "分组框27",
    ItemEditorGroup::kRecordCount,
    [](const AddressTable& addresses, int row) {
      // Gives the address of the name, not of the record: row 0 is at the table's start + 4, and
      // each further row one record size later.
      return addresses.ItemParamTableAddr +
             static_cast<uint32_t>(row) * ItemEditorGroup::kRecordSize + 0x004;
    }};

// A skill record is addressed by its name. The read button takes one row fewer than the
// table holds, as the game's own list does.
constexpr RecordListLayout kSkillList = {"超级列表框5",
                                         "超级按钮52",
                                         "读取技能名称",
                                         "编辑框1005",
                                         "技能名称",
                                         "超级按钮53",
                                         "分组框28",
                                         SkillEditorGroup::kRecordCount - 1,
                                         [](const AddressTable& addresses, int row) {
                                           // No offset is added, since the record's address is
                                           // already that of its name.
                                           return addresses.SkillParamTableAddr +
                                                  static_cast<uint32_t>(row) *
                                                      SkillEditorGroup::kRecordSize;
                                         }};

// One row for each of the 131 records, party members included, in table order. The editor takes a
// row number as the record's index, so rows must not be sorted or left out. The list name is the
// one EnemyEditorGroup's table description gives.
constexpr RecordListLayout kEnemyList = {
    "超级列表框2",
    "超级按钮50",
    "读取敌人名称",
    "编辑框1002",
    "敌人名称",
    "超级按钮1002",
    "分组框26",
    EnemyEditorGroup::kRecordCount,
    [](const AddressTable& addresses, int row) {
      // Uses the editor's own name offset, so both read the same field: row 1 is at 0x354 + 0x254
      // = 0x5a8 from the table's start.
      return addresses.EnemyTableAddr + static_cast<uint32_t>(row) * EnemyEditorGroup::kRecordSize +
             EnemyEditorGroup::kNameOffset;
    }};

}  // namespace

// The three lists share one class and differ only in the layout passed in. Under Qt's parent rule
// the parent deletes the new group; with a null parent that falls to the caller.
QGroupBox* CreateItemListGroup(AppContext& context, QWidget* parent) {
  return new gamedb::RecordListGroup(context, kItemList, parent);
}

QGroupBox* CreateItemEditorGroup(AppContext& context, QWidget* parent) {
  return new ItemEditorGroup(context, parent);
}

QGroupBox* CreateSkillListGroup(AppContext& context, QWidget* parent) {
  return new gamedb::RecordListGroup(context, kSkillList, parent);
}

QGroupBox* CreateSkillEditorGroup(AppContext& context, QWidget* parent) {
  return new SkillEditorGroup(context, parent);
}

// Pairs with CreateEnemyEditorGroup: this group lists the names, the other edits the chosen
// record.
QGroupBox* CreateEnemyListGroup(AppContext& context, QWidget* parent) {
  return new gamedb::RecordListGroup(context, kEnemyList, parent);
}

QGroupBox* CreateEnemyEditorGroup(AppContext& context, QWidget* parent) {
  return new EnemyEditorGroup(context, parent);
}

// Has no separate list group, because ComboAttackGroup holds its own list and read button beside
// the record's boxes.
QGroupBox* CreateComboAttackGroup(AppContext& context, QWidget* parent) {
  return new ComboAttackGroup(context, parent);
}

}  // namespace vellmora
