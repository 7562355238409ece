// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGroupBox>
#include <array>
#include <cstdint>

#include "app/ControlTables.h"

class QCheckBox;

namespace vellmora {

class AppContext;
class FormTimer;
class NumberEdit;

// "五灵变身": the five-spirit wheel of a battle — each element's charge typed in or held at 9,
// all five held at once, the on-screen flags of the wheel and its entries — and the
// transformation counters of 沐川 and 芷萝, typed in or kept from rising above 1. The page's
// refresh shows it while a battle runs.
class SpiritWheelGroup final : public QGroupBox {
  Q_OBJECT

 public:
  SpiritWheelGroup(AppContext& context, QWidget* parent);

  // Shows the wheel and the counters (the page's refresh calls it in battle).
  void Refresh();

 private:
  void createWidgets();
  void connectWidgets();

  // The charge of element 0-4 in the wheel object at `wheel`.
  static uint32_t Charge(uint32_t wheel, int element);
  // The wheel and the counters are written only while a battle runs.
  bool InBattle() const;
  void WriteCounter(uint32_t counterOffset, int64_t number);
  void HoldCharge(int element);
  void HoldAllCharges();
  void KeepCounterLow(uint32_t counterOffset);
  void ToggleEntryFlag(int k, QCheckBox* box);
  void ToggleWheelFlag();
  // The table entry of the window's control tables, or this group's own control before the
  // tables are filled.
  template <typename T>
  T* Entry(ControlTable table, int index, T* own) const;

  AppContext& context_;
  std::array<QCheckBox*, 5> elementLocks_{};  // 五灵轮选择框1-5
  std::array<NumberEdit*, 5> charges_{};      // 五灵轮编辑框1-5
  std::array<QCheckBox*, 6> entryFlags_{};    // 五灵轮选择框6-10, 16
  std::array<FormTimer*, 5> elementTimers_{};
  QCheckBox* allLock_ = nullptr;           // 五灵轮选择框11
  QCheckBox* wheelFlag_ = nullptr;         // 五灵轮选择框15
  QCheckBox* firstCounterLock_ = nullptr;  // 五灵轮选择框12
  QCheckBox* thirdCounterLock_ = nullptr;  // 五灵轮选择框13
  NumberEdit* firstCounter_ = nullptr;     // 五灵轮编辑框6
  NumberEdit* thirdCounter_ = nullptr;     // 五灵轮编辑框7
  FormTimer* allTimer_ = nullptr;
  FormTimer* firstCounterTimer_ = nullptr;
  FormTimer* thirdCounterTimer_ = nullptr;
};

}  // namespace vellmora
