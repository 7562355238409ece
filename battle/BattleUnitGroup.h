// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGroupBox>
#include <array>

#include "battle/BattleData.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace vellmora {

class AppContext;
class FormTimer;
class NumberEdit;
class PartyBattleGroup;
class QuickOperationsGroup;

// "战斗数据＝敌我共有": one battle unit at a time (its 精, 气, 神 with their maxima and its 26
// statuses), the party's vitals locks and the enemies' hold locks, with the quick operations
// and the party-only values as sub-groups.
class BattleUnitGroup final : public QGroupBox {
  Q_OBJECT

 public:
  BattleUnitGroup(AppContext& context, QWidget* parent);
  static QGroupBox* Create(AppContext& context, QWidget* parent);

  const battle::UnitSelection& selection() const { return selection_; }

 private:
  static constexpr int kVitalsCount = 6;
  static constexpr int kValueEditCount = kVitalsCount + battle::kStatusCount;  // 编辑框159..190
  static constexpr int kLockCount = 3;                                         // 精, 气, 神

  void createWidgets();
  void connectWidgets();

  void Refresh();
  void EditValue(int index, qint64 number);
  void ToggleStatus(int status);
  void HoldPartyVitals(int lock);
  void HoldEnemyVitals(int lock);

  AppContext& context_;
  battle::Battle battle_;
  battle::UnitSelection selection_;

  QComboBox* unitChooser_ = nullptr;
  QLineEdit* statusTurnsEdit_ = nullptr;  // 编辑框201
  QLineEdit* enemyHoldEdit_ = nullptr;    // 编辑框202
  QCheckBox* wholePartyBox_ = nullptr;    // 选择框114
  std::array<QCheckBox*, kLockCount> partyLockBoxes_{};
  std::array<QCheckBox*, kLockCount> enemyLockBoxes_{};
  std::array<FormTimer*, kLockCount> partyLockTimers_{};
  std::array<FormTimer*, kLockCount> enemyLockTimers_{};
  // The vitals, then the status counters.
  std::array<NumberEdit*, kValueEditCount> valueEdits_{};
  std::array<QCheckBox*, battle::kStatusCount> statusBoxes_{};
  PartyBattleGroup* partyOnly_ = nullptr;
  QuickOperationsGroup* quickOperations_ = nullptr;
};

}  // namespace vellmora
