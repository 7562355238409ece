// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGroupBox>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "battle/BattleData.h"
#include "core/FieldBatch.h"

class QCheckBox;
class QLineEdit;

namespace vellmora {

class AppContext;
class FormTimer;

// "战斗数据＝快捷操作我方敌方": nineteen switches that act on a running battle twice a
// second, above the separator for the party (favourable statuses, clearing harmful ones,
// acting and casting at once), below it against the enemies. Also holds the attach status
// line of the window.
class QuickOperationsGroup final : public QGroupBox {
  Q_OBJECT

 public:
  enum class Operation {
    GrantOne,         // one favourable status to the party
    GrantFavourable,  // every favourable status to the party
    CureHarmful,      // the party's harmful statuses but 乱 and 狂
    ActNow,           // the party's action gauges
    CastNow,          // the party's spell gauges
    StripFavourable,  // the living enemies' favourable statuses
    InflictHarmful,   // every harmful status on the living enemies
    HoldGaugesDown,   // the enemies' action gauges back to 0
    CancelSpells,     // the enemies' spells
    RevealBossJing,   // the boss's hidden 精
    AutoDeath,        // harmful statuses, then every enemy about to act
  };
  static constexpr int kSwitchCount = 19;

  QuickOperationsGroup(AppContext& context, const battle::Battle& battle,
                       const battle::UnitSelection& selection, QWidget* parent);

 private:
  void createWidgets();
  void connectWidgets();

  // Toggles one of the two switches that exclude each other: nothing happens while the other
  // one runs.
  void ToggleExclusive(int self, int other);
  void Apply(int index);

  // The units and action entries of the running battle an operation acts on: the chosen party
  // slots (see Battle::PartySlots), or the six enemy slots.
  struct Slots {
    std::vector<uint32_t> units;
    std::vector<uint32_t> actions;
  };
  Slots ChosenPartySlots(const battle::Battle::Arrays& arrays) const;
  Slots EnemySlots(const battle::Battle::Arrays& arrays) const;
  // The action and spell gauges of each action entry, in one transfer.
  FieldBatch ReadGauges(std::span<const uint32_t> actions) const;

  AppContext& context_;
  const battle::Battle& battle_;
  const battle::UnitSelection& selection_;

  QCheckBox* wholePartyBox_ = nullptr;  // 选择框97
  QLineEdit* turnsEdit_ = nullptr;      // 编辑框200
  std::array<QCheckBox*, kSwitchCount> switches_{};
  std::array<FormTimer*, kSwitchCount> timers_{};
};

}  // namespace vellmora
