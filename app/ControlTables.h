// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <vector>

namespace vellmora {

// Runs of like controls that handlers address by a 1-based index (the nine skill
// slots, the forty battle values, the sixty-seven title counters, ...).
enum class ControlTable {
  SkillIdCombos,
  SkillLevelCombos,
  SkillUseCountEdits,
  SkillEnableBoxes,
  BeadCountEdits,
  EnemyValueBoxes,
  EnemySpellCombos,
  ItemParamFlagBoxes,
  ItemParamCombos,
  ItemParamEdits,
  ItemEffectCombos,
  SkillParamCombos,
  SkillStatusCombos,
  SkillTrainingCombos,
  SkillParamFlagBoxes,
  SkillParamEdits,
  ComboEffectValueBoxes,
  ComboEffectKindBoxes,
  BattleValueBoxes,
  BattleStatusBoxes,
  RoleConstEdits,
  EquipmentCombos,
  SpiritWheelEdits,
  SpiritWheelBoxes,
  TitleEdits,
};
inline constexpr int kControlTableCount = static_cast<int>(ControlTable::TitleEdits) + 1;

class ControlTables {
 public:
  // The objectNames of a table's members, entry 1 first.
  static QStringList MemberNames(ControlTable table);
  static int Size(ControlTable table) { return static_cast<int>(MemberNames(table).size()); }

  // Points every entry at the window's control of that name (the "注册循环组件"
  // routine); an entry whose control the window does not have stays empty.
  void Fill(const QWidget& window);

  // Entry `index` (from 1), or null when out of range or empty.
  QWidget* At(ControlTable table, int index) const;
  template <typename T>
  T* Get(ControlTable table, int index) const {
    return qobject_cast<T*>(At(table, index));
  }

 private:
  std::array<std::vector<QPointer<QWidget>>, kControlTableCount> entries_;
};

}  // namespace vellmora
