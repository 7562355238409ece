// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGroupBox>
#include <QPointer>
#include <array>
#include <cstdint>

#include "core/FormTimer.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace vellmora {

class AppContext;
class NumberEdit;

// "人物基本属性": the chosen member's level, experience, vitals, combat and element values,
// the party's money and element values, refreshed by 时钟2 once a second, with the 精/气/神
// top-up locks, the level-100 lock and the party-element lock.
class AttributesGroup final : public QGroupBox {
  Q_OBJECT

 public:
  AttributesGroup(AppContext& context, QWidget* parent);

  // The tick of 时钟2: shows everything above, the bead counters and the leader's
  // position, works out the session's member and leader addresses, then lets the
  // hotkeys follow the game's window.
  void RefreshTick();
  // What the tick shows: every box it fills, and the addresses it derives. Writes nothing.
  void ShowValues();

 private:
  struct MemberField {
    const char* objectName;
    uint32_t offset;
  };
  // The member record's fields shown by the group, in refresh order.
  static const std::array<MemberField, 15> kMemberFields;

  void createWidgets();
  void connectWidgets();

  // The members a party lock looks after: the whole party or the chosen member, only
  // those travelling in the party.
  template <typename PerMember>
  void ForEachLockedMember(PerMember perMember) const;
  void TopUpVital(uint32_t maximumOffset, uint32_t currentOffset);
  void HoldBelowLevel100();
  void HoldPartyElements();
  // The position boxes live on the map page; found once they exist.
  QLineEdit* PositionBox(int axis);

  AppContext& context_;

  QComboBox* member_ = nullptr;
  QCheckBox* wholeParty_ = nullptr;
  NumberEdit* level_ = nullptr;
  NumberEdit* experience_ = nullptr;
  NumberEdit* nextLevelExp_ = nullptr;
  NumberEdit* money_ = nullptr;
  std::array<NumberEdit*, 15> memberEdits_{};
  std::array<NumberEdit*, 5> partyElements_{};
  std::array<QPointer<QLineEdit>, 3> positionBoxes_{};

  QCheckBox* jingLock_ = nullptr;
  QCheckBox* qiLock_ = nullptr;
  QCheckBox* shenLock_ = nullptr;
  QCheckBox* levelLock_ = nullptr;
  QCheckBox* elementLock_ = nullptr;
  FormTimer jingTimer_;
  FormTimer qiTimer_;
  FormTimer shenTimer_;
  FormTimer levelTimer_;
  FormTimer elementTimer_;
};

}  // namespace vellmora
