// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ControlTables.h"

#include "app/FormNames.h"

namespace vellmora {

namespace {

// A run of controls whose names share a prefix and count up: "组合框21" to "组合框28".
struct NameRun {
  const char* prefix;
  int first;
  int last;
};

struct TableMembers {
  ControlTable table;
  std::array<NameRun, 3> runs;  // unused runs have no prefix
};

// Entry 1 is the first name of the first run.
constexpr TableMembers kTables[] = {
    {ControlTable::SkillIdCombos, {{{"组合框", 21, 28}, {"组合框", 199, 199}}}},
    {ControlTable::SkillLevelCombos, {{{"组合框", 12, 19}, {"组合框", 200, 200}}}},
    {ControlTable::SkillUseCountEdits, {{{"编辑框", 31, 38}, {"编辑框", 63, 63}}}},
    {ControlTable::SkillEnableBoxes, {{{"选择框", 6, 13}, {"选择框", 151, 151}}}},
    {ControlTable::BeadCountEdits, {{{"编辑框", 42, 48}}}},
    {ControlTable::EnemyValueBoxes, {{{"编辑框", 66, 78}}}},
    {ControlTable::EnemySpellCombos, {{{"组合框", 34, 37}}}},
    {ControlTable::ItemParamFlagBoxes, {{{"选择框", 37, 46}}}},
    {ControlTable::ItemParamCombos, {{{"组合框", 55, 55}, {"组合框", 59, 66}, {"组合框", 73, 75}}}},
    {ControlTable::ItemParamEdits, {{{"编辑框", 92, 103}}}},
    {ControlTable::ItemEffectCombos, {{{"组合框", 76, 104}}}},
    {ControlTable::SkillParamCombos, {{{"组合框", 106, 117}}}},
    {ControlTable::SkillStatusCombos, {{{"组合框", 118, 142}}}},
    {ControlTable::SkillTrainingCombos, {{{"组合框", 147, 153}}}},
    {ControlTable::SkillParamFlagBoxes, {{{"选择框", 47, 51}}}},
    {ControlTable::SkillParamEdits, {{{"编辑框", 121, 132}}}},
    {ControlTable::ComboEffectValueBoxes, {{{"编辑框", 147, 158}}}},
    {ControlTable::ComboEffectKindBoxes, {{{"组合框", 176, 187}}}},
    {ControlTable::BattleValueBoxes, {{{"编辑框", 159, 198}}}},
    {ControlTable::BattleStatusBoxes, {{{"选择框", 52, 77}}}},
    {ControlTable::RoleConstEdits, {{{"编辑框", 205, 228}}}},
    {ControlTable::EquipmentCombos, {{{"组合框", 190, 195}}}},
    {ControlTable::SpiritWheelEdits, {{{"五灵轮编辑框", 1, 12}}}},
    {ControlTable::SpiritWheelBoxes, {{{"五灵轮选择框", 1, 14}}}},
    {ControlTable::TitleEdits, {{{"称号编辑框", 1, 67}}}},
};
static_assert(std::size(kTables) == kControlTableCount);

}  // namespace

QStringList ControlTables::MemberNames(ControlTable table) {
  const TableMembers& members = kTables[static_cast<int>(table)];
  QStringList names;
  for (const NameRun& run : members.runs) {
    if (!run.prefix) {
      break;
    }
    for (int number = run.first; number <= run.last; ++number) {
      names << FormName(run.prefix, number);
    }
  }
  return names;
}

void ControlTables::Fill(const QWidget& window) {
  const QHash<QString, QWidget*> byName = ControlsByName(window);
  for (int t = 0; t < kControlTableCount; ++t) {
    const QStringList names = MemberNames(static_cast<ControlTable>(t));
    auto& entries = entries_[t];
    entries.assign(names.size(), nullptr);
    for (qsizetype i = 0; i < names.size(); ++i) {
      entries[i] = byName.value(names[i], nullptr);
    }
  }
}

QWidget* ControlTables::At(ControlTable table, int index) const {
  const auto& entries = entries_[static_cast<int>(table)];
  if (index < 1 || index > static_cast<int>(entries.size())) {
    return nullptr;
  }
  return entries[index - 1];
}

}  // namespace vellmora
