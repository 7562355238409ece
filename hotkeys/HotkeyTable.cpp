// SPDX-License-Identifier: GPL-3.0-or-later
#include "hotkeys/HotkeyTable.h"

#include "hotkeys/ControlClicker.h"
#include "hotkeys/HotkeyEngine.h"
#include "platform/Keyboard.h"

namespace vellmora {

namespace {

using HotkeyModifier::Alt;
using HotkeyModifier::Ctrl;
using HotkeyModifier::Shift;

// Locks of the attributes and of battle, battle operations, items, the roster,
// walking speeds, the map tools and a few switches; the comments give the
// controls' captions.
constexpr std::array<HotkeyBinding, kHotkeyCount> kHotkeys = {{
    {VirtualKey::F(1), Alt, u"选择框98"},     // 精
    {VirtualKey::F(1), Ctrl, u"选择框99"},    // 气
    {VirtualKey::F(1), Shift, u"选择框100"},  // 神
    {VirtualKey::F(2), Alt, u"选择框101"},    // 精
    {VirtualKey::F(2), Ctrl, u"选择框102"},   // 气
    {VirtualKey::F(2), Shift, u"选择框103"},  // 神
    {VirtualKey::F(3), Alt, u"选择框104"},
    {VirtualKey::F(3), Ctrl, u"选择框105"},
    {VirtualKey::F(3), Shift, u"选择框112"},
    {VirtualKey::F(4), Ctrl + Shift, u"选择框84"},  // 降气耗
    {VirtualKey::F(4), Ctrl, u"选择框85"},          // 降神耗
    {VirtualKey::F(4), Shift, u"选择框86"},         // 加暴击
    {VirtualKey::F(6), Alt, u"选择框87"},           // 加特技
    {VirtualKey::F(6), Ctrl, u"选择框88"},          // 回复精
    {VirtualKey::F(6), Shift, u"选择框89"},         // 回复气
    {VirtualKey::F(7), Alt, u"选择框90"},           // 回复神
    {VirtualKey::F(7), Ctrl, u"选择框91"},          // 经验升
    {VirtualKey::F(7), Shift, u"选择框1"},          // 武升
    {VirtualKey::F(9), Alt, u"选择框2"},            // 防升
    {VirtualKey::F(9), Ctrl, u"选择框3"},           // 运升
    {VirtualKey::F(9), Shift, u"选择框78"},         // 速升
    {VirtualKey::F(10), Alt, u"选择框79"},          // 镜
    {VirtualKey::F(10), Ctrl, u"选择框80"},         // 壁
    {VirtualKey::F(10), Shift, u"选择框81"},        // 界
    {VirtualKey::F(11), Alt, u"选择框82"},          // 隐
    {VirtualKey::F(11), Ctrl, u"选择框83"},         // 避毒
    {VirtualKey::F(11), Shift, u"选择框93"},        // 所有有利状态
    {VirtualKey::F(12), Alt, u"选择框94"},          // 清除有害状态
    {VirtualKey::F(12), Ctrl, u"选择框106"},        // 直接行动
    {VirtualKey::F(12), Shift, u"选择框107"},       // 法术发动
    {'1', Alt, u"选择框95"},                        // 清除有利状态
    {'1', Ctrl, u"选择框96"},                       // 所有有害状态
    {'1', Shift, u"选择框108"},                     // 打不还手
    {'2', Alt, u"选择框109"},                       // 法术取消
    {'2', Ctrl, u"选择框110"},                      // 显示BOSS精
    {'2', Shift, u"选择框111"},                     // 自动死亡
    {'3', Alt, u"选择框115"},                       // 升一百级
    {'3', Ctrl, u"超级按钮56"},                     // 经验\2
    {'4', Alt, u"超级按钮77"},                      // 降妖谱全开
    {'4', Ctrl, u"超级按钮79"},                     // 降妖谱全关
    {'4', Shift, u"超级按钮78"},                    // 全部物品＝99
    {'5', Alt, u"超级按钮80"},                      // 全删
    {'6', Ctrl, u"超级按钮42"},                     // 苏棠
    {'6', Shift, u"超级按钮46"},                    // 芷萝
    {'7', Alt, u"超级按钮47"},                      // 岚汐
    {'7', Shift, u"超级按钮69"},                    // 领队
    {'8', Alt, u"超级按钮57"},                      // 不遇敌模式
    {'9', Shift, u"选择框122"},                     // 驱灵青禾生命
    {'0', Alt, u"选择框123"},                       // 驱灵连击次数
    {'0', Ctrl, u"选择框124"},                      // 驱灵游戏时间
    {'0', Shift, u"超级按钮16"},                    // ＝255
    {VirtualKey::Minus, Alt, u"超级按钮61"},        // 走－
    {VirtualKey::Minus, Ctrl, u"超级按钮60"},       // 走原
    {VirtualKey::Minus, Shift, u"超级按钮59"},      // 走＋
    {VirtualKey::Equals, Alt, u"超级按钮64"},       // 跑－
    {VirtualKey::Equals, Ctrl, u"超级按钮63"},      // 跑原
    {VirtualKey::Equals, Shift, u"超级按钮62"},     // 跑＋
    {'Q', Alt, u"超级按钮1"},                       // 室外下一物品
    {'Q', Ctrl, u"超级按钮6"},                      // 室内下一物品
    {'Q', Shift, u"超级按钮2"},                     // 重置当前物品
    {'E', Alt, u"超级按钮3"},                       // 重置所有物品
    {'E', Ctrl, u"超级按钮4"},                      // 得到所有物品
    {'Z', Alt, u"超级按钮34"},                      // 室外下一机关
    {'Z', Ctrl, u"超级按钮37"},                     // 开启所有机关
    {'Z', Shift, u"超级按钮5"},                     // 室外下一出口
    {'S', Alt, u"超级按钮40"},                      // 手动存档
    {'S', Ctrl, u"超级按钮39"},                     // 室内自动存档
    {'S', Shift, u"超级按钮38"},                    // 室外下一存档点
    {'U', Alt, u"超级按钮7"},                       // 前＝W
    {'J', Alt, u"超级按钮8"},                       // 后＝
    {'H', Alt, u"超级按钮9"},                       // 左＝
    {'K', Alt, u"超级按钮10"},                      // 右＝
    {'Y', Alt, u"超级按钮11"},                      // 上＝
    {'I', Alt, u"超级按钮12"},                      // 下＝
    {'X', Alt, u"超级按钮13"},                      // 保存坐标
    {'X', Ctrl, u"超级按钮14"},                     // 取回坐标
    {'V', Alt, u"超级按钮43"},                      // 地图下一元件
    {'V', Ctrl, u"超级按钮45"},                     // 重置所有元件
    {'V', Shift, u"超级按钮41"},                    // 清空地图元件
    {'B', Alt, u"超级按钮44"},                      // 手动清怪
    {'B', Ctrl, u"超级按钮35"},                     // 手动刷怪
    {'N', Alt, u"选择框32"},                        // 自动锁怪
    {'N', Ctrl, u"选择框31"},                       // 自动清怪
    {'G', Alt, u"选择框132"},                       // 锁定附加状态时间
    {'G', Ctrl, u"选择框129"},                      // 取消对话
}};

}  // namespace

const std::array<HotkeyBinding, kHotkeyCount>& HotkeyTable() {
  return kHotkeys;
}

void RegisterHotkeyTable(HotkeyEngine& engine, ControlClicker& clicker) {
  for (const HotkeyBinding& binding : kHotkeys) {
    const QString control = binding.control.toString();
    engine.RegisterHotkey([&clicker, control](int32_t) { clicker.ClickControl(control); },
                          binding.key, binding.modifiers);
  }
}

}  // namespace vellmora
