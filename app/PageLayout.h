// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace vellmora {

// The pages of the window, in tab order.
inline constexpr const char* kPageCaptions[] = {
    "人物属性", "物品剧情", "技能装备", "地图物品", "其它修改", "杂项修改", "称号修改",
    "物品参数", "技能参数", "敌人参数", "合击参数", "简易攻略", "修改说明"};
inline constexpr int kPageCount = 13;

enum Page {
  kAttributesPage = 0,
  kItemsStoryPage = 1,
  kSkillsEquipmentPage = 2,
  kMapPage = 3,
  kOtherPage = 4,
  kMiscPage = 5,
  kTitlesPage = 6,
  kItemParamsPage = 7,
  kSkillParamsPage = 8,
  kEnemyParamsPage = 9,
  kComboParamsPage = 10,
  kWalkthroughPage = 11,
  kInstructionsPage = 12,
};

// Where a page's top-level group sits in the page's grid.
struct GroupPlacement {
  int page;
  const char* objectName;
  const char* caption;
  int row;
  int column;
  int rowSpan;
  int columnSpan;
};

inline constexpr GroupPlacement kPageGroups[] = {
    {kAttributesPage, "分组框6", "人物基本属性", 0, 0, 1, 1},
    {kAttributesPage, "分组框7", "战斗数据＝敌我共有", 0, 1, 1, 1},
    {kItemsStoryPage, "分组框3", "物品读取●物品添加", 0, 0, 2, 1},
    {kItemsStoryPage, "分组框4", "物品数量修改", 0, 1, 2, 1},
    {kItemsStoryPage, "分组框37", "主线支线剧情进度", 0, 2, 2, 1},
    {kSkillsEquipmentPage, "分组框2", "人物技能装备修改", 0, 0, 1, 1},
    {kMapPage, "分组框9", "", 0, 0, 1, 1},
    {kOtherPage, "分组框5", "灵珠使用次数", 0, 0, 1, 1},
    {kOtherPage, "分组框13", "队伍●时间", 0, 1, 1, 1},
    {kOtherPage, "分组框17", "好感度", 0, 2, 1, 1},
    {kOtherPage, "分组框34", "NPC和主角的角色常数", 1, 0, 1, 2},
    {kOtherPage, "分组框1", "小游戏时间", 1, 2, 1, 1},
    {kOtherPage, "分组框35", "大地图", 2, 0, 1, 3},
    {kMiscPage, "分组框38", "杂项修改", 0, 0, 1, 1},
    {kTitlesPage, "分组框12", "称号修改", 0, 0, 1, 1},
    {kItemParamsPage, "分组框19", "物品参数读取", 0, 0, 1, 1},
    {kItemParamsPage, "分组框27", "物品参数修改", 0, 1, 1, 1},
    {kSkillParamsPage, "分组框22", "技能参数读取", 0, 0, 1, 1},
    {kSkillParamsPage, "分组框28", "技能参数修改", 0, 1, 1, 1},
    {kEnemyParamsPage, "分组框18", "敌人参数读取", 0, 0, 1, 1},
    {kEnemyParamsPage, "分组框26", "敌人参数修改", 0, 1, 1, 1},
    {kComboParamsPage, "分组框29", "合击参数读取", 0, 0, 1, 1},
};

}  // namespace vellmora
