#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the nine catalogue texts of Vellmora ("QRX7A v1.2") that the modifier carries.

Each text is GBK, one row per line, CR LF between lines and no break after the last
line; ids and names sit at fixed byte columns (a Chinese character takes two bytes).
The layouts below must agree with data/catalogues/CatalogueLayout.h.

    python3 make_catalogues.py            rewrite the .txt files beside this script
    python3 make_catalogues.py --check    exit 1 when a committed file differs

Standard library only; the output depends on nothing but this file.
"""

import argparse
import pathlib
import struct
import sys

ENCODING = "gbk"
LINE_BREAK = b"\r\n"

# --------------------------------------------------------------------------------------
# Items. Ids are five digits: the item type (the game's type byte, 1 to 12) in the first
# two, a serial in the last three; weapons use the middle digit for the weapon kind
# (1 枪, 2 剑, 3 杖, 4 刀, 5 弓, 6 轮, 7 镰). Names are at most four characters: the
# item-parameter text has only nine bytes for them. Rows are in the game's order; the
# corpse materials come before row 409, where the enemy editor stops looking for them.
# --------------------------------------------------------------------------------------

RECOVERY = 1
THROWN = 2
TREASURE = 3
ANTIQUE = 4
ORE = 5
KEY_ITEM = 6
ARMOUR = 7
HEADGEAR = 8
FOOTWEAR = 9
ACCESSORY = 10
WEAPON = 11
CORPSE = 12

ITEM_GROUPS = [
    (RECOVERY, """
        止血草 金疮药 白药 续骨膏 小还丹 大还丹 九转丹 回气丹 补气散 凝神丹
        安神香 清心丸 醒神露 玉露丸 百草丹 雪参丸 人参 千年参 灵芝 紫灵芝
        何首乌 雪莲 天山雪莲 仙桃 朱果 蟠桃 祛风散 镇雷散 净水散 消火散
        化土散 解毒丸 百毒散 定魂香 回魂香 续命丹 起死丹 馒头 烧饼 包子
        米酒 女儿红 竹筒饭 烤鱼 桂花糕 糖葫芦 莲子羹 鸡汤 酱牛肉 清茶
        蜂蜜 野果 龙井 杏仁酥 绿豆糕 醉蟹 冰糖燕窝 八宝粥 蛇胆 熊胆
    """),
    (THROWN, """
        飞刀 飞镖 铁蒺藜 袖箭 梅花针 银针 毒针 透骨钉 金钱镖 柳叶飞刀
        飞蝗石 霹雳弹 烟雾弹 雷火弹 孔雀翎 梨花针 丧门钉 蝎尾针 燕尾镖 流星锤
        火龙镖 冰魄针 五毒镖 天雷子 风火钉
    """),
    (TREASURE, """
        照妖镜 紫金葫芦 缚妖索 定风珠 避水珠 辟火珠 引雷符 镇土符 五雷符 天师符
        护身符 驱魔香 隐身符 替身人偶 还魂铃 聚灵瓶 净瓶 八卦镜 玲珑塔 混元伞
        七星灯 摄魂铃 落魂钟 水灵珠 火灵珠 风灵珠 雷灵珠 土灵珠 九龙盘 太极图
    """),
    (CORPSE, """
        狼牙 狼皮 虎骨 虎皮 熊掌 蛇皮 蛇蜕 蝎尾 蜘蛛丝 蝙蝠翼
        鹰羽 鹤羽 龟甲 鱼鳞 蛟鳞 龙鳞 凤羽 妖丹 鬼火 骷髅头
        僵尸牙 腐骨 树妖根 花妖蕊 石精核 冰魄 火精 雷兽角 风狸尾 土偶泥
        狐尾 猿毛 蟾酥 蜈蚣壳 天蚕丝 鬼面 魔角 妖血 怨魂 暗影丝
        水妖珠 山魈爪
    """),
    (ORE, """
        铁矿石 铜矿石 银矿石 金矿石 锡矿 精铁 寒铁 玄铁 陨铁 赤铜
        乌金 紫金 秘银 水晶 紫水晶 火晶石 冰晶石 风晶石 雷晶石 土晶石
        朱砂 硫磺 硝石 雄黄 磁石 云母 石英 玉石 和田玉 蓝田玉
        翡翠原石 玄武岩 赤铁矿 孔雀石 黑曜石 青金石 钟乳石 天外陨石 五色石 补天石
    """),
    (ANTIQUE, """
        青花瓷瓶 白玉杯 铜香炉 夜明珠 翡翠白菜 三彩马 古铜镜 青铜鼎 玉如意 金蟾
        象牙扇 琉璃盏 汉白玉狮 紫砂壶 端砚 徽墨 湖笔 宣纸 古琴 名家字画
        檀木盒 龙涎香 珊瑚树 玛瑙盘 琥珀 金佛像 古玉璧 银酒壶 象牙雕 青铜爵
    """),
    (ARMOUR, """
        布衣 皮甲 藤甲 锁子甲 铁甲 青铜甲 鱼鳞甲 精钢甲 寒铁甲 玄铁甲
        金丝甲 软猬甲 天蚕衣 道袍 僧衣 儒衫 锦袍 紫绶仙衣 霓裳羽衣 水云衫
        火云袍 风羽衣 雷纹铠 土灵甲 百花裙 粗布裙 绣花衣 夜行衣 狐裘 貂皮袄
        蓑衣 战袍 龙鳞甲 凤羽衣 玄武甲 朱雀袍 青龙铠 白虎甲 麒麟甲 八卦道袍
        太极衣 星辰袍 明光铠 乌金甲 琉璃甲
    """),
    (HEADGEAR, """
        布巾 头巾 斗笠 竹笠 皮帽 铁盔 铜盔 玉簪 银簪 金簪
        发带 束发冠 紫金冠 凤冠 道冠 僧帽 面纱 毡帽 狐皮帽 铁面具
        鬼面具 珠花 步摇 金步摇 玉冠 羽冠 雷霆盔 寒铁盔 玄铁盔 龙角盔
        凤翎冠 莲花冠 星冠 额带 头箍
    """),
    (FOOTWEAR, """
        草鞋 布鞋 麻鞋 皮靴 铁靴 牛皮靴 鹿皮靴 绣花鞋 云履 步云履
        踏雪靴 追风靴 飞云靴 神行靴 凌波鞋 虎皮靴 蛟皮靴 龙鳞靴 凤翎靴 铁履
        木屐 僧鞋 道履 水云靴 火云靴 风云靴 雷云靴 土云靴 玄铁靴 乌金靴
    """),
    (ACCESSORY, """
        玉佩 香囊 手镯 玉镯 银镯 金镯 戒指 玉戒 项链 珍珠链
        护腕 腰带 玉带 铜铃 平安扣 长命锁 佛珠 念珠 耳环 耳坠
        水灵佩 火灵佩 风灵佩 雷灵佩 土灵佩 五灵环 龙纹佩 凤纹佩 同心结 相思豆
        鸳鸯佩 琥珀坠 避邪玉 退魔环 神眼坠 精进戒 如意结 流苏 护心镜 九转铃
    """),
]

# Twelve weapons of each kind, weakest first.
WEAPONS_BY_KIND = [
    "竹枪 红缨枪 铁枪 钩镰枪 梨花枪 银枪 虎头枪 龙胆枪 霸王枪 烈焰枪 破军枪 游龙枪",
    "木剑 铁剑 青锋剑 松纹剑 寒光剑 紫电剑 青霜剑 龙泉剑 七星剑 流云剑 无尘剑 天问剑",
    "桃木杖 竹杖 藤杖 铁杖 蛇头杖 青玉杖 龙头杖 锡杖 九节杖 星辰杖 灵犀杖 天机杖",
    "柴刀 朴刀 单刀 柳叶刀 鬼头刀 雁翎刀 九环刀 斩马刀 偃月刀 苗刀 断水刀 破山刀",
    "竹弓 木弓 短弓 长弓 角弓 铁胎弓 雕弓 鹊画弓 穿云弓 落日弓 追月弓 神臂弓",
    "铁轮 铜轮 风火轮 乾坤轮 日月轮 金刚轮 飞轮 子母轮 旋风轮 冰魄轮 烈阳轮 法轮",
    "柴镰 铁镰 钩镰 弯镰 银镰 血镰 月牙镰 追魂镰 摄魂镰 寒月镰 冥镰 断魂镰",
]

KEY_ITEMS = """
    师父遗书 青岚令 铜钥匙 铁钥匙 玉钥匙 通关文牒 家书 密函 残破地图 星图
    竹简 玉简 残卷 剑谱残页 琴谱 药方 绣帕 木雕小鹿 银锁片 灵狐之泪
    镇海令 城主信物 水灵石 火灵石 风灵石 雷灵石 土灵石 莲花灯 渡船票 空酒坛
    鱼竿 药篓 罗盘 石匙 龙王鳞 梦魂珠 骨笛 苏家玉佩 芷萝药囊 岚汐羽扇
"""


def build_items():
    """(item id, model number, name) of the 501 items in the game's order."""
    items = []
    for item_type, names in ITEM_GROUPS:
        for serial, name in enumerate(names.split(), start=1):
            items.append((item_type * 1000 + serial, name))
    for kind, names in enumerate(WEAPONS_BY_KIND, start=1):
        for serial, name in enumerate(names.split(), start=1):
            items.append((WEAPON * 1000 + kind * 100 + serial, name))
    for serial, name in enumerate(KEY_ITEMS.split(), start=1):
        items.append((KEY_ITEM * 1000 + serial, name))
    # The model number names the item's 3D model: the type in front, the serial behind,
    # so items of types 10 to 12 get nine digits and the others eight.
    return [(item_id, (item_id // 1000) * 10_000_000 + (item_id % 1000) * 1000, name)
            for item_id, name in items]


# --------------------------------------------------------------------------------------
# Skills. Four-digit ids: the thousands digit is the school (1 水, 2 火, 3 风, 4 雷,
# 5 土, 6 two-element spells, 7 martial arts, 8 special skills, 9 combined attacks).
# Names are at most five characters (the skill editor keeps ten bytes of a name).
# The ten combined attacks are also the names of the game's combined-attack table.
# --------------------------------------------------------------------------------------

SKILL_SCHOOLS = [
    (1, """
        冰心诀 甘霖咒 寒冰咒 水龙吟 凝冰诀 潮汐术 玄冰刺 雨润苍生 流水诀 冰魄寒光
        碧海潮生 冰雪漫天 水月镜花 千里冰封 沧海一粟 水护盾 冰晶壁 涤尘咒 倾海诀 玄冥真水
    """),
    (2, """
        火舌术 烈焰咒 火球术 炎爆 赤焰诀 焚天咒 三昧真火 火凤燎原 烈火焚城 炎龙怒
        火灵护体 焚心诀 流星火雨 火云术 天火燎原 朱雀炎 赤炼火 煌焰阵 离火诀 九天玄火
    """),
    (3, """
        清风诀 风刃术 旋风咒 风卷残云 回风诀 御风术 狂风咒 龙卷风 天风诀 风灵护体
        疾风步 青萍之末 风语咒 风神咒 万里长风 风华诀 扶摇直上 巽风阵 乘风诀 风啸九天
    """),
    (4, """
        引雷术 掌心雷 五雷咒 天雷破 雷霆万钧 雷动九天 紫电诀 雷光闪 奔雷咒 雷灵护体
        惊雷诀 雷鸣阵 霹雳咒 雷神怒 震雷诀 九霄雷 雷火劫 落雷诀 电光石火 天罚雷
    """),
    (5, """
        固土诀 落石术 地裂咒 石甲术 泰山压顶 土灵护体 岩崩诀 地动山摇 飞沙走石 坤元阵
        金刚护体 流沙咒 石林阵 土遁术 厚土诀 山崩地裂 艮山诀 镇岳诀 黄沙漫天 后土神威
    """),
    (6, """
        冰火九重 风雷激 风火连天 水雷惊涛 泥沼术 熔岩咒 沙暴咒 雷震山河 风雪交加 雷火焚天
        五行归元 阴阳逆转 太极两仪 四象封印 五灵归宗
    """),
    (7, """
        横扫千军 一剑封喉 八方风雨 燕返 追星剑 破军斩 落英剑法 流云剑诀 回马枪 百鸟朝凤
        连环刺 裂地斩 千斤坠 铁布衫 金钟罩 旋风腿 神龙摆尾 猛虎下山 白鹤亮翅 穿杨箭
        连珠箭 追魂斩 飞轮斩 万剑归宗
    """),
    (8, """
        偷窃 妙手空空 探宝 御剑术 遁地 隐身术 灵犀一点 还魂术 聚气 舍身
    """),
    (9, """
        双龙出海 比翼双飞 风雷双绝 冰火同源 三才剑阵 四象归一 五灵合璧 天地无极 星河倒卷 万象归元
    """),
]


def build_skills():
    """(skill id, name) of the 159 skills in the game's order."""
    return [(school * 1000 + serial, name)
            for school, names in SKILL_SCHOOLS
            for serial, name in enumerate(names.split(), start=1)]


# --------------------------------------------------------------------------------------
# Enemies: the five party members in member order, then the 126 enemies in the order of
# the regions the story visits. The id column holds the game's short text code of the
# record (four bytes read as one little-endian 32-bit number): the members' codes are
# their character ids ("101"), enemies "m001" on, bosses "b01" on. Three-letter codes
# give seven digits, four-letter codes nine.
# --------------------------------------------------------------------------------------

PARTY = [("101", "沐川"), ("104", "苏棠"), ("106", "芷萝"), ("107", "岚汐"), ("102", "墨崖")]

# One string per region; a leading "*" marks a boss.
ENEMY_REGIONS = [
    "野狼 赤狐 山猪 毒蛇 蝙蝠 竹叶青 *竹林狼王",
    "花妖 树精 藤妖 蟾蜍精 白猿 山魈 稻草人 *千年树妖 黑熊精 *黑熊大王",
    "狐妖 猫妖 鼠妖 水鬼 鱼妖 *赤焰狐王",
    "盗匪 山贼 狂刀客 剑客 蜘蛛精 毒蝶 尸蛾 *蛛母",
    "蝎子精 蜈蚣精 毒蛊 蛊虫 食人花 蛇女 苗疆巫师 *蝎王 *蛊母",
    "骷髅兵 僵尸 游魂 厉鬼 恶鬼 饿鬼 无头尸 铁尸 铜尸 血尸 守墓俑 兵马俑 阴兵 鬼将"
    " *白骨妖姬 *尸王 *鬼王",
    "虾兵 蟹将 龟精 蚌精 鲛人 水蛇妖 蛟 电鳗 *龟丞相 *河伯 *蛟龙",
    "风狸 鹰妖 风精 风鬼 *风伯 *雨师",
    "雷鸟 雷兽 雷蛇 蛇妖 狼妖 虎妖 *雷鹏",
    "雪狼 冰蚕 雪妖 冰原熊 寒鸦 *雪女",
    "火鼠 火蜥蜴 炎魔 火鸦 熔岩兽 火灵 *火麒麟 *炎魔君",
    "沙蝎 沙虫 沙妖 土蝼 穿山甲 地行鼠 石精 泥偶 石像兵 木傀儡 铁傀儡 *傀儡师",
    "邪道士 魔教徒 夜叉 罗刹 牛头卒 马面卒 *牛头鬼王 *九尾狐 *魔教教主 魔兵 魔将 *魔尊",
    "天兵 天将 影妖 幻魔 心魔 *心魔幻影",
    "*玄冥魔君",
]


def code_number(code):
    """The record code as the game shows it: its four bytes as a little-endian integer."""
    return struct.unpack("<i", code.encode("ascii").ljust(4, b"\0"))[0]


def build_enemies():
    """(code number, compendium id or None, name): members first, then the enemies.

    The monster compendium lists the enemies under ids of their own: three digits for
    ordinary enemies (101 on), four for bosses (1001 on)."""
    rows = [(code_number(code), None, name) for code, name in PARTY]
    ordinary = boss = 0
    for region in ENEMY_REGIONS:
        for word in region.split():
            if word.startswith("*"):
                boss += 1
                rows.append((code_number("b%02d" % boss), 1000 + boss, word[1:]))
            else:
                ordinary += 1
                rows.append((code_number("m%03d" % ordinary), 100 + ordinary, word))
    return rows


# --------------------------------------------------------------------------------------
# Main story: the steps of the fifteen chapters. A step's progress value is
# chapter × 10000 + step × 100 (five digits up to chapter 9, six from chapter 10); the
# first row, the start of the game, is written "000000". As in the game, the values
# ascend with two exceptions that the story-progress tools must cope with: two steps that
# share one value, and one step recorded out of order.
# --------------------------------------------------------------------------------------

CHAPTERS = [
    "沐川梦中惊醒 与师父晨练 镇口遇见苏棠 替师父送药 竹林除狼 击败竹林狼王 苏家设宴答谢"
    " 夜闻怪声 追踪黑影 师父留书出走 离开青岚镇",
    "初入落霞山 山道遇险 救下采药少女 芷萝同行 林中迷阵 树妖作祟 击败千年树妖 山神庙借宿"
    " 庙中壁画之谜 下山前往枫林渡",
    "抵达枫林渡 船家失踪 打听船家下落 夜探渡口 狐火迷踪 击败赤焰狐王 救回船家 渡船启程"
    " 江上风浪 船舱夜谈",
    "初到临江城 城中失窃案 苏棠寻亲 苏家旧宅 地下密道 蛛母巢穴 击败蛛母 城主设宴 宴上献艺"
    " 得到水灵石 离开临江城",
    "进入药王谷 芷萝回乡 谷中瘟疫 寻找解药 蝎王洞 击败蝎王 蛊母现身 击败蛊母 药王赠方"
    " 芷萝告别师门",
    "鬼哭岭山脚 夜行荒冢 墨崖现身 古墓入口 墓中机关 尸王苏醒 击败尸王 鬼王拦路 击败鬼王"
    " 得到火灵石 墨崖同行",
    "来到沧澜海边 渔村求助 出海寻珠 海底迷宫 击败龟丞相 河伯的请托 蛟龙作乱 击败蛟龙"
    " 龙宫谢礼 返回渔村",
    "风鸣谷口 闻笛声寻人 岚汐初遇 风伯试炼 击败风伯 雨师的请求 击败雨师 岚汐身世 得到风灵石"
    " 岚汐同行",
    "雷泽边缘 泽中遗民 雷鹏盘旋 雷神祭坛 击败雷鹏 得到雷灵石 师父的踪迹 魔教暗影 墨崖的旧伤"
    " 离开雷泽",
    "踏入雪岭 雪中迷路 冰洞避寒 雪女的传说 击败雪女 寒潭取药 芷萝病倒 墨崖守夜 猎户指路"
    " 走出雪岭",
    "赤炎山麓 熔岩之路 铸剑师的委托 火麒麟现世 击败火麒麟 炎魔君之约 击败炎魔君 苏棠的决心"
    " 山顶观星 告别铸剑师",
    "穿越大漠 沙暴迷途 黄沙古城 沙中城门 傀儡师的工坊 击败傀儡师 古城地宫 得到土灵石"
    " 五灵齐聚 返回中原",
    "玄冥教山门 潜入总坛 师父被困 九尾狐拦路 击败九尾狐 教主的阴谋 击败魔教教主 魔尊降临"
    " 击败魔尊 救出师父 师父真言",
    "登上云霄天阙 天兵阻拦 击败天将 心魔试炼 击败心魔幻影 天阙之门 五灵归位 众人誓约 决战前夜",
    "玄冥魔君现身 最终决战 击败玄冥魔君 五灵珠复原 天阙崩塌 众人告别 回到青岚镇 与师父重逢"
    " 新的旅程 终章",
]

# The banquet's performance is part of the banquet step and shares its value; the river
# god's request is a step the game numbers before the turtle minister's defeat although
# it comes after it.
STEP_VALUE_EXCEPTIONS = {"宴上献艺": 40800, "河伯的请托": 70450}


def build_main_story():
    """(value text, description) of the 154 main-story rows."""
    rows = [("000000", "序章")]
    for chapter, steps in enumerate(CHAPTERS, start=1):
        for step, text in enumerate(steps.split(), start=1):
            value = STEP_VALUE_EXCEPTIONS.get(text, chapter * 10000 + step * 100)
            rows.append((str(value), text))
    return rows


# --------------------------------------------------------------------------------------
# Side stories: the number of stages, then the name. Stories 0 and 1 are the two
# heroines' endings: one stage each, so that their ending state (the game's -1, shown at
# the stage box's index 2) is the ending item that follows the stage.
# --------------------------------------------------------------------------------------

SIDE_STORIES = [
    (1, "苏棠之约"), (1, "芷萝之约"), (3, "船家寻子"), (4, "临江失窃案"), (2, "药王谷采药"),
    (5, "渔村的珍珠"), (3, "风鸣谷的笛声"), (4, "雷泽遗民"), (2, "雪岭猎户"), (6, "赤炎山铸剑"),
    (3, "古城商队"), (4, "山神庙壁画"), (2, "说书先生"), (5, "酒仙的美酒"), (3, "墨崖的过去"),
    (3, "岚汐的羽扇"), (7, "五灵谜题"), (2, "迷路的孩童"), (4, "苏家商号"), (3, "江湖擂台"),
    (9, "降妖谱收集"), (2, "古董商人"), (8, "天阙试炼"), (4, "师父的旧友"),
]

# The fifteen destinations of the world map, destination d in row d.
PLACES = ("青岚镇 落霞山 枫林渡 临江城 药王谷 鬼哭岭 沧澜海 风鸣谷 雷泽 雪岭 赤炎山 黄沙古城"
          " 玄冥教 云霄天阙 蓬莱仙岛").split()

# --------------------------------------------------------------------------------------
# Row formats. Each function returns the row's bytes; the checks keep every field inside
# the byte columns the modifier cuts (first and last column, counted from 1).
# --------------------------------------------------------------------------------------


def gbk(text):
    return text.encode(ENCODING)


def row(prefix, name, name_column, last_column):
    """ASCII prefix padded so that the name starts at name_column; the name must end by
    last_column."""
    if len(prefix) > name_column - 1:
        raise ValueError("%r does not fit before column %d" % (prefix, name_column))
    line = prefix.ljust(name_column - 1).encode("ascii") + gbk(name)
    if len(line) > last_column:
        raise ValueError("%r ends after column %d" % (line, last_column))
    return line


def item_rows(items):
    rows = [row("%05d" % item_id, name, 11, 23) for item_id, _, name in items]
    return rows + [row("00000", "无", 11, 23)]


def item_param_rows(items):
    for _, model, _ in items:
        if len(str(model)) > 9:
            raise ValueError("model number %d has more than nine digits" % model)
    return [row(str(model), name, 15, 23) for _, model, name in items]


def skill_rows(skills):
    return [row("%04d" % skill_id, name, 7, 18) for skill_id, name in skills] + [
        row("0000", "无", 7, 18)]


def enemy_rows(enemies):
    return [row(str(code), name, 12, 110) for code, _, name in enemies]


def main_story_rows(steps):
    return [row(value, text, 12, 59) for value, text in steps]


def side_story_rows(stories):
    return [row(str(stages), name, 2, 51) for stages, name in stories]


def place_rows(places):
    rows = []
    for name in places:
        encoded = gbk(name)
        if len(encoded) > 8:
            raise ValueError("place name %s is longer than 8 bytes" % name)
        rows.append(encoded.ljust(8, b" "))
    return rows


def compendium_rows(enemies):
    # Three-digit ids put the name at column 8, four-digit ids at column 9.
    return [row(str(number), name, len(str(number)) + 5, 107)
            for _, number, name in enemies if number is not None]


def check_unique(what, values):
    seen = set()
    for value in values:
        if value in seen:
            raise ValueError("%s: %r appears twice" % (what, value))
        seen.add(value)


def build_texts():
    """File name -> (expected row count, rows)."""
    items = build_items()
    skills = build_skills()
    enemies = build_enemies()
    check_unique("item id", [i for i, _, _ in items])
    check_unique("item model", [m for _, m, _ in items])
    check_unique("item name", [n for _, _, n in items])
    check_unique("skill id", [i for i, _ in skills])
    check_unique("skill name", [n for _, n in skills])
    check_unique("enemy code", [c for c, _, _ in enemies])
    check_unique("enemy name", [n for _, _, n in enemies])
    check_unique("compendium id", [i for _, i, _ in enemies if i is not None])
    check_unique("place", PLACES)
    for _, _, name in items:
        if len(name) > 4:
            raise ValueError("item name %s has more than four characters" % name)
    for _, name in skills:
        if len(name) > 5:
            raise ValueError("skill name %s has more than five characters" % name)
    for code, _, name in enemies:
        if not 7 <= len(str(code)) <= 9:
            raise ValueError("enemy code %d of %s is not seven to nine digits" % (code, name))
    if any(name == "无" for _, _, name in items) or any(name == "无" for _, name in skills):
        raise ValueError("无 is reserved for the empty row")

    rows_by_file = {
        "items.txt": (502, item_rows(items)),
        "item_params.txt": (501, item_param_rows(items)),
        "skills.txt": (160, skill_rows(skills)),
        "skill_params.txt": (160, skill_rows(skills)),
        "enemies.txt": (131, enemy_rows(enemies)),
        "main_story.txt": (154, main_story_rows(build_main_story())),
        "side_stories.txt": (24, side_story_rows(SIDE_STORIES)),
        "places.txt": (15, place_rows(PLACES)),
        "compendium.txt": (126, compendium_rows(enemies)),
    }
    texts = {}
    for file_name, (expected, rows) in rows_by_file.items():
        if len(rows) != expected:
            raise ValueError("%s has %d rows, expected %d" % (file_name, len(rows), expected))
        texts[file_name] = LINE_BREAK.join(rows)
    return texts


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true",
                        help="compare with the files on disk instead of writing them")
    parser.add_argument("--dir", type=pathlib.Path,
                        default=pathlib.Path(__file__).resolve().parent,
                        help="folder of the .txt files (default: beside this script)")
    args = parser.parse_args()

    stale = []
    for file_name, text in build_texts().items():
        path = args.dir / file_name
        if args.check:
            if not path.exists() or path.read_bytes() != text:
                stale.append(file_name)
        else:
            path.write_bytes(text)
    if stale:
        print("out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
