// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGroupBox>
#include <array>

#include "app/Messages.h"

class QPushButton;

namespace vellmora {

class AppContext;
class NumberEdit;

// "好感度": the five members' affinity values, shown by 时钟6, and the buttons that make
// 苏棠, 芷萝 or 岚汐 the favourite.
class AffinityGroup final : public QGroupBox {
  Q_OBJECT

 public:
  AffinityGroup(AppContext& context, QWidget* parent);

  void SetMessageFunction(MessageFunction message) { message_ = std::move(message); }

  void RefreshTick();

 private:
  void createWidgets();
  void connectWidgets();
  // Types 255 into the favourite's box and 100 into the other two.
  void MakeFavourite(int member);

  AppContext& context_;
  MessageFunction message_;
  std::array<QPushButton*, 5> buttons_{};
  std::array<NumberEdit*, 5> boxes_{};
};

}  // namespace vellmora
