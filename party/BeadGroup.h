// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGroupBox>
#include <array>

class QPushButton;

namespace vellmora {

class AppContext;
class NumberEdit;

// "灵珠使用次数": the seven spirit-bead use counters (shown by the attribute refresh) and
// "＝255", which types one value into all seven.
class BeadGroup final : public QGroupBox {
  Q_OBJECT

 public:
  BeadGroup(AppContext& context, QWidget* parent);

  static constexpr int kBeadCount = 7;
  // The game's names of the seven beads, in counter order.
  static const std::array<const char*, kBeadCount> kBeadNames;

 private:
  void createWidgets();
  void connectWidgets();
  void SetAllCounters();

  AppContext& context_;
  std::array<NumberEdit*, kBeadCount> counters_{};
  NumberEdit* value_ = nullptr;
  QPushButton* setAll_ = nullptr;
};

}  // namespace vellmora
