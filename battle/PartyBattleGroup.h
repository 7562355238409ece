// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGroupBox>
#include <array>

#include "battle/BattleData.h"

class QCheckBox;
class QLineEdit;

namespace vellmora {

class AppContext;
class FormTimer;
class NumberEdit;

// "战斗数据＝我方专有": the eight values the game keeps for party units only (cost
// reductions, critical and special-skill bonuses, regeneration, experience gain), each with
// a lock that keeps it at least at the lock value.
class PartyBattleGroup final : public QGroupBox {
  Q_OBJECT

 public:
  static constexpr int kValueCount = 8;

  PartyBattleGroup(AppContext& context, const battle::Battle& battle,
                   const battle::UnitSelection& selection, QWidget* parent);

  // Shows value `value` (0 to 7) of the unit the refresh has just read. Never writes it.
  void ShowValue(int value, float number);

 private:
  void createWidgets();
  void connectWidgets();

  void EditValue(int value, qint64 number);
  void KeepAtLeast(int value);

  AppContext& context_;
  const battle::Battle& battle_;
  const battle::UnitSelection& selection_;

  QCheckBox* wholePartyBox_ = nullptr;  // 选择框92
  QLineEdit* lockValueEdit_ = nullptr;  // 编辑框199
  std::array<QCheckBox*, kValueCount> lockBoxes_{};
  std::array<FormTimer*, kValueCount> lockTimers_{};
  std::array<NumberEdit*, kValueCount> valueEdits_{};
};

}  // namespace vellmora
