// SPDX-License-Identifier: GPL-3.0-or-later
#include "GameTablesSystem.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "../GameText.h"
#include "GameCataloguesGbk.h"
#include "GameTablesLayout.h"
#include "GameTextsGbk.h"

namespace vellmora::sim {

namespace {

namespace item = tables::item;
namespace skill = tables::skill;
namespace enemy = tables::enemy;
namespace combo = tables::combo;

// One row of a content list: its leading number and the name after the spaces (GBK).
struct ListRow {
  std::int64_t number = 0;
  std::string name;
};

// The rows of a content list as the catalogue file has them (GBK, one row a line).
std::vector<ListRow> ReadList(std::string_view list) {
  std::vector<ListRow> rows;
  while (!list.empty()) {
    const std::size_t end = list.find('\n');
    std::string_view text = list.substr(0, end);
    list.remove_prefix(end == std::string_view::npos ? list.size() : end + 1);
    std::size_t digits = 0;
    std::int64_t number = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
      number = 10 * number + (text[digits] - '0');
      ++digits;
    }
    if (digits == 0) {
      continue;
    }
    // The name between the spaces after the number and the line's end (CR LF or LF).
    text.remove_prefix(digits);
    const std::size_t first = text.find_first_not_of(" \t\r");
    const std::size_t last = text.find_last_not_of(" \t\r");
    rows.push_back({number, first == std::string_view::npos
                                ? std::string()
                                : std::string(text.substr(first, last - first + 1))});
  }
  return rows;
}

// The texts concatenated: GBK texts join byte by byte.
template <typename... Parts>
std::string Join(const Parts&... parts) {
  std::string text;
  (text.append(parts), ...);
  return text;
}

// The game ends the texts its own tools wrote with a NUL and a 0xA0 byte.
void WriteGameText(GameMemory& memory, GameAddress address, const std::string& text) {
  memory.WriteText(address, text);
  memory.Write<std::uint8_t>(address + static_cast<GameAddress>(text.size()) + 1, 0xA0);
}

constexpr int kRecovery = 1, kThrown = 2, kTreasure = 3, kAntique = 4, kArmour = 7, kHeadgear = 8,
              kFootwear = 9, kAccessory = 10, kWeapon = 11, kCorpse = 12;

const std::array<std::string_view, 13> kTypeWords{"",
                                                  gbk::kItemKindRecovery,
                                                  gbk::kItemKindThrown,
                                                  gbk::kItemKindTreasure,
                                                  gbk::kItemKindAntique,
                                                  gbk::kItemKindOre,
                                                  gbk::kItemKindStory,
                                                  gbk::kItemKindArmour,
                                                  gbk::kItemKindHeadgear,
                                                  gbk::kItemKindFootwear,
                                                  gbk::kItemKindAccessory,
                                                  gbk::kItemKindWeapon,
                                                  gbk::kItemKindCorpse};

// The party's character ids, in member order.
constexpr std::int32_t kCharacterIds[] = {101, 104, 106, 107, 102};

const std::array<std::string_view, 10> kComboNames{
    gbk::kCombo0, gbk::kCombo1, gbk::kCombo2, gbk::kCombo3, gbk::kCombo4,
    gbk::kCombo5, gbk::kCombo6, gbk::kCombo7, gbk::kCombo8, gbk::kCombo9};

}  // namespace

void GameTablesSystem::LayOut(SaveContext& save) {
  memory_ = &save.memory;
  decoder_ = &save.decoder;
  LayOutItems();
  LayOutSkills();
  LayOutEnemies();
  LayOutComboAttacks();
}

void GameTablesSystem::LayOutItems() {
  GameMemory& memory = *memory_;
  const std::vector<ListRow> items = ReadList(catalogue::kitems_txt);
  const std::vector<ListRow> models = ReadList(catalogue::kitem_params_txt);
  std::vector<std::int32_t> corpseIds;
  std::vector<std::int32_t> productIds;
  for (const ListRow& row : items) {
    const int type = static_cast<int>(row.number / 1000);
    if (type == kCorpse) {
      corpseIds.push_back(static_cast<std::int32_t>(row.number));
    } else if (type == kWeapon || type == kAccessory) {
      productIds.push_back(static_cast<std::int32_t>(row.number));
    }
  }

  for (int i = 0; i < item::kCount && i < static_cast<int>(items.size()); ++i) {
    const GameAddress r = address::kItemParamTable + static_cast<GameAddress>(i) * item::kStride;
    const auto id = static_cast<std::int32_t>(items[i].number);
    const int type = id / 1000;
    const int serial = id % 100;
    const std::string& name = items[i].name;
    memory.Write<std::int32_t>(r + item::kId, id);
    WriteGameText(memory, r + item::kName, items[i].name);
    if (i < static_cast<int>(models.size())) {
      memory.Write<std::int32_t>(r + item::kModel, static_cast<std::int32_t>(models[i].number));
    }
    std::string description =
        Join(name, gbk::kDescriptionComma, kTypeWords[static_cast<std::size_t>(type)],
             gbk::kItemKindSuffix);
    if (i % 50 == 7) {
      // A few items carry long lore, longer than the item editor keeps.
      description += gbk::kItemLore;
    }
    WriteGameText(memory, r + item::kDescription, description);
    memory.Write<std::int32_t>(r + item::kPrice, 20 * type + 15 * serial + 10);
    memory.Write<std::uint8_t>(r + item::kType, static_cast<std::uint8_t>(type));
    const int weaponKind = type == kWeapon ? (id / 100) % 10 : 0;
    memory.Write<std::uint8_t>(r + item::kWeaponKind, static_cast<std::uint8_t>(weaponKind));
    for (int m = 0; m < 5; ++m) {
      // A weapon suits the member of its kind; anything else anyone.
      const bool usable = type != kWeapon || (weaponKind - 1) % 5 == m;
      memory.Write<std::uint8_t>(r + item::kUsableBy + m, usable ? 1 : 0);
    }
    memory.Write<std::uint8_t>(r + item::kElements + serial % 5, 1);
    if (type == kAntique) {
      memory.Write<std::int32_t>(r + item::kAntiqueValue, 100 * serial + 50);
    }

    std::uint8_t special = 0;
    std::uint8_t range = 0;
    switch (type) {
      case kRecovery:
        special = static_cast<std::uint8_t>(serial % 16);
        range = serial % 7 == 0 ? 2 : 1;
        memory.Write<std::int16_t>(r + item::kValues, static_cast<std::int16_t>(50 * serial));
        // The antidotes remove the five poisons.
        if (GbkContains(name, gbk::kPoison)) {
          for (int s = 0; s < 5; ++s) {
            memory.Write<std::int16_t>(r + item::kEffects + 2 * s, 2);
          }
        }
        break;
      case kThrown:
        special = static_cast<std::uint8_t>(serial % 3);
        range = 3;
        memory.Write<std::int16_t>(r + item::kEffects + 2 * (serial % 5), 1);
        break;
      case kTreasure:
        special = static_cast<std::uint8_t>(serial % 16);
        range = 4;
        memory.Write<std::int16_t>(r + item::kExtraEffects + 2 * (serial % 4), 1);
        memory.Write<std::uint8_t>(r + item::kModes + 3, 1);
        memory.Write<std::int16_t>(r + item::kValues + 2 * 3, 10);
        break;
      case kArmour:
      case kHeadgear:
      case kFootwear:
        special = type == kArmour && serial % 4 == 0 ? 32 : 0;
        memory.Write<std::int16_t>(r + item::kValues + 2 * 4,
                                   static_cast<std::int16_t>(8 * serial));
        memory.Write<std::int16_t>(r + item::kValues + 2 * 6, static_cast<std::int16_t>(serial));
        break;
      case kAccessory:
        special = serial % 6 == 0 ? 0 : static_cast<std::uint8_t>(19 + serial % 6);
        memory.Write<std::uint8_t>(r + item::kModes + 7 + serial % 5, 1);
        memory.Write<std::int16_t>(r + item::kValues + 2 * (7 + serial % 5), 15);
        break;
      case kWeapon: {
        special = static_cast<std::uint8_t>(22 + (weaponKind - 1) / 3);
        memory.Write<std::int16_t>(r + item::kValues + 2 * 3,
                                   static_cast<std::int16_t>(12 * serial + 20));
        memory.Write<std::int16_t>(r + item::kCombo, static_cast<std::int16_t>(serial % 3));
        memory.Write<std::int16_t>(r + item::kCritical, static_cast<std::int16_t>(5 + serial));
        // Weapons inflict: spears and bows a poison, swords and blades lower 武 or 防,
        // staffs and the rest a status.
        const auto inflict = [&](int slot, int chance) {
          memory.Write<std::uint8_t>(r + item::kMarks + slot, 1);
          memory.Write<std::int16_t>(r + item::kEffects + 2 * slot,
                                     static_cast<std::int16_t>(chance));
        };
        switch (weaponKind) {
          case 1:
          case 5:
            inflict(serial % 5, 10 + serial);
            break;
          case 2:
          case 4:
            inflict(serial % 2 == 0 ? 6 : 8, 15 + serial);
            break;
          default:
            inflict(13 + serial % 12, 5 + serial);
            break;
        }
        break;
      }
      case kCorpse:
        memory.Write<std::int32_t>(r + item::kRecipePartner,
                                   corpseIds[static_cast<std::size_t>(serial) % corpseIds.size()]);
        memory.Write<std::int32_t>(
            r + item::kRecipeProduct,
            productIds[static_cast<std::size_t>(serial * 7) % productIds.size()]);
        memory.Write<std::int32_t>(r + item::kAffinity, 10 * serial);
        break;
      default:
        break;
    }
    memory.Write<std::uint8_t>(r + item::kSpecial, special);
    memory.Write<std::uint8_t>(r + item::kRange, range);
    // Corpse materials bought back by a member keep the member; the rest belong to no one.
    const std::int32_t owner = type == kCorpse && serial % 5 != 0 ? serial % 5 : -1;
    memory.Write<std::int32_t>(r + item::kOwner, owner);
  }
}

void GameTablesSystem::LayOutSkills() {
  GameMemory& memory = *memory_;
  const std::vector<ListRow> skills = ReadList(catalogue::kskills_txt);
  // "0000  无" ends the list: the last record is the empty skill.
  for (int i = 0; i < skill::kCount && i < static_cast<int>(skills.size()); ++i) {
    const GameAddress r = address::kSkillParamTable + static_cast<GameAddress>(i) * skill::kStride;
    const auto id = static_cast<std::int32_t>(skills[i].number);
    const int school = id / 1000;
    const int serial = id % 100;
    memory.Write<std::int32_t>(r - skill::kIdBefore, id);
    WriteGameText(memory, r + skill::kName, skills[i].name);
    if (id == 0) {
      continue;
    }
    WriteGameText(memory, r + skill::kDescription,
                  Join(skills[i].name, gbk::kSkillSchoolBefore, std::to_string(school),
                       gbk::kSkillSerialBefore, std::to_string(serial), gbk::kSkillEnd));
    for (int m = 0; m < 5; ++m) {
      memory.Write<std::uint8_t>(r + skill::kLearnableBy + m, (school + m) % 3 == 0 ? 1 : 0);
    }
    memory.Write<std::uint8_t>(r + skill::kRange, static_cast<std::uint8_t>(serial % 7));
    const std::uint8_t specials[] = {0, 1, 16, 17, 18, 19, 25, 26, 27, 28, 29, 30, 31};
    memory.Write<std::uint8_t>(r + skill::kSpecial, specials[serial % 13]);
    memory.Write<std::int16_t>(r + skill::kValues, static_cast<std::int16_t>(-40 * serial));
    memory.Write<std::int16_t>(r + skill::kStatuses + 2 * (serial % 25),
                               static_cast<std::int16_t>(1 + serial % 2));
    memory.Write<std::int32_t>(r + skill::kQiCost, 8 + 4 * serial);
    memory.Write<std::int32_t>(r + skill::kShenCost, serial % 4 == 0 ? 5 * serial : 0);
    memory.Write<std::uint8_t>(r + skill::kLevelUses, 20);
    memory.Write<std::uint8_t>(r + skill::kLevelUses + 1, 50);
    memory.Write<std::uint8_t>(r + skill::kLevelUses + 2, 120);
    memory.Write<std::uint8_t>(r + skill::kNextMemberLevel,
                               static_cast<std::uint8_t>(5 + 3 * serial));
    memory.Write<std::uint8_t>(r + skill::kNextSkillLevel, 2);
    // The next skill of the school; the last of a school leads nowhere.
    const bool hasNext = i + 1 < skill::kCount && skills[i + 1].number / 1000 == school;
    memory.Write<std::int32_t>(r + skill::kNextSkill,
                               hasNext ? static_cast<std::int32_t>(skills[i + 1].number) : 0);
    if (serial <= 3 && school < 5) {
      // The first skills of the elements combine with their neighbour's into a dual skill.
      const auto partner = static_cast<std::int32_t>((school + 1) * 1000 + serial);
      const auto result = static_cast<std::int32_t>(6000 + serial);
      memory.Write<std::int32_t>(r + skill::kDualResults, result);
      memory.Write<std::int32_t>(r + skill::kDualPartners, partner);
      memory.Write<std::uint8_t>(r + skill::kDualPartnerLevels, 3);
      memory.Write<std::uint8_t>(r + skill::kDualOwnLevels, 3);
      memory.Write<std::uint8_t>(r + skill::kDualMemberLevels,
                                 static_cast<std::uint8_t>(30 + serial));
    }
  }
}

void GameTablesSystem::LayOutEnemies() {
  GameMemory& memory = *memory_;
  const std::vector<ListRow> enemies = ReadList(catalogue::kenemies_txt);
  const std::vector<ListRow> skills = ReadList(catalogue::kskills_txt);
  const std::vector<ListRow> items = ReadList(catalogue::kitems_txt);
  std::vector<std::int32_t> corpses, drops;
  for (const ListRow& row : items) {
    (row.number / 1000 == kCorpse ? corpses : drops)
        .push_back(static_cast<std::int32_t>(row.number));
  }
  const auto skillId = [&](int k) {
    return static_cast<std::int32_t>(
        skills[static_cast<std::size_t>(k) % (skills.size() - 1)].number);
  };

  for (int i = 0; i < enemy::kCount && i < static_cast<int>(enemies.size()); ++i) {
    const GameAddress r = address::kEnemyTable + static_cast<GameAddress>(i) * enemy::kStride;
    const auto code = static_cast<std::int32_t>(enemies[i].number);
    const bool member = i < enemy::kPartyRecords;
    memory.Write<std::int32_t>(r - enemy::kCodeBefore, code);
    memory.Write<std::int16_t>(r + enemy::kRace, static_cast<std::int16_t>(member ? 1 : 2 + i % 5));
    WriteGameText(
        memory, r + enemy::kDescription,
        Join(enemies[i].name, member ? gbk::kMemberDescription : gbk::kMonsterDescription));
    memory.Write<std::int32_t>(r + enemy::kModel, code);
    WriteGameText(memory, r + enemy::kName, enemies[i].name);
    const std::int32_t level = member ? 30 + i : 3 + i / 2;
    const std::int32_t values[13] = {level,       40 * level,  10 * level, 8 * level, 3 * level,
                                     2 * level,   2 * level,   level,      i % 7,     (i + 2) % 7,
                                     (i + 4) % 7, (i + 1) % 7, (i + 3) % 7};
    for (int k = 0; k < 13; ++k) {
      memory.Write<std::int32_t>(r + enemy::kValues + 4 * k, values[k]);
    }
    if (!member && i % 9 == 0) {
      // Bosses and their like start raised in 武 and guarded against poison.
      memory.Write<std::uint8_t>(r + enemy::kStatuses + 5, 1);
      memory.Write<std::uint8_t>(r + enemy::kStatuses + 25, 1);
    }
    if (!member && i % 11 == 0) {
      memory.Write<std::uint8_t>(r + enemy::kStatuses + 13 + i % 10, 1);
    }
    memory.Write<std::int32_t>(r + enemy::kExperience, member ? 0 : 25 * level);
    memory.Write<std::int32_t>(r + enemy::kAttackStyle, 900 + i % 29);
    for (int k = 0; k < 4; ++k) {
      memory.Write<std::int32_t>(r + enemy::kSpells + 4 * k, skillId(3 * i + 17 * k));
      memory.Write<std::uint8_t>(r + enemy::kSpellLevels + k,
                                 static_cast<std::uint8_t>((i + k) % 4));
    }
    memory.Write<std::int32_t>(r + enemy::kExtraQi, i % 4);
    if (!member) {
      memory.Write<std::int32_t>(r + enemy::kDrop,
                                 drops[static_cast<std::size_t>(i * 13) % drops.size()]);
      memory.Write<std::int32_t>(r + enemy::kDropCount, 1 + i % 3);
      memory.Write<std::int32_t>(r + enemy::kCorpse,
                                 corpses[static_cast<std::size_t>(i) % corpses.size()]);
      memory.Write<std::int32_t>(r + enemy::kUsedSpell, skillId(i));
      memory.Write<std::int32_t>(r + enemy::kChance, 10 + i % 40);
      memory.Write<std::int32_t>(r + enemy::kStolen,
                                 drops[static_cast<std::size_t>(i * 5) % drops.size()]);
      memory.Write<std::int16_t>(r + enemy::kStolenCount, 1);
      memory.Write<std::int16_t>(r + enemy::kMoney, static_cast<std::int16_t>(12 * level));
    }
  }
}

void GameTablesSystem::LayOutComboAttacks() {
  GameMemory& memory = *memory_;
  const std::vector<ListRow> skills = ReadList(catalogue::kskills_txt);
  for (int i = 0; i < combo::kCount; ++i) {
    const GameAddress r = address::kComboParamTable + static_cast<GameAddress>(i) * combo::kStride;
    memory.WriteText(r + combo::kName, kComboNames[static_cast<std::size_t>(i)]);
    memory.Write<std::int32_t>(r + combo::kCode, 7001 + i);
    // Two, three or four members take part; the others' places are empty.
    const int takingPart = 2 + i % 3;
    for (int p = 0; p < 4; ++p) {
      const bool present = p < takingPart;
      memory.Write<std::int32_t>(r + combo::kParticipants + 4 * p,
                                 present ? kCharacterIds[(i + p) % 5] : 0);
      memory.Write<std::uint8_t>(r + combo::kPositions + p,
                                 static_cast<std::uint8_t>(present ? 1 + (i + p) % 7 : 0));
      memory.Write<std::uint8_t>(r + combo::kWeapons + p,
                                 static_cast<std::uint8_t>(present ? (i + 2 * p) % 8 : 0));
      memory.Write<std::int32_t>(r + combo::kStates + 4 * p, present && p == 0 ? 27 : -1);
    }
    memory.Write<std::int32_t>(
        r + combo::kMove,
        static_cast<std::int32_t>(skills[static_cast<std::size_t>(11 * i + 4)].number));
    memory.WriteText(r + combo::kDescription,
                     Join(kComboNames[static_cast<std::size_t>(i)], gbk::kComboDescription));
    memory.Write<std::uint8_t>(r + combo::kRange, static_cast<std::uint8_t>(2 + i % 4));
    for (int m = 0; m < 12; ++m) {
      memory.Write<std::uint8_t>(r + combo::kEffectKinds + m, static_cast<std::uint8_t>(m % 2));
      memory.Write<std::int16_t>(r + combo::kEffectValues + 2 * m,
                                 static_cast<std::int16_t>(m < 3 ? -(300 + 50 * i) : 0));
    }
  }
}

std::vector<std::string> GameTablesSystem::StatusLines() const {
  if (memory_ == nullptr) {
    return {};
  }
  const GameMemory& memory = *memory_;
  const GameAddress firstItem = address::kItemParamTable;
  const GameAddress firstEnemy = address::kEnemyTable + enemy::kPartyRecords * enemy::kStride;
  return {Join(std::string("物品表 "),
               decoder_->ToUtf8(memory.ReadText(firstItem + item::kName, 32)), " 价格 ",
               std::to_string(memory.Read<std::int32_t>(firstItem + item::kPrice)), " · 敌人表 ",
               decoder_->ToUtf8(memory.ReadText(firstEnemy + enemy::kName, 32)), " 等级 ",
               std::to_string(memory.Read<std::int32_t>(firstEnemy + enemy::kValues)))};
}

}  // namespace vellmora::sim
