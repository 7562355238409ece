// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGroupBox>
#include <array>

class QPushButton;

namespace vellmora {

class AppContext;
class NumberEdit;

// "称号修改": the game's 66 title counters and the 五灵宗师 count, shown once a second
// by 时钟45 while the player wants, each written back when the player edits it.
class TitlesGroup final : public QGroupBox {
  Q_OBJECT

 public:
  TitlesGroup(AppContext& context, QWidget* parent);

  static constexpr int kTitleCount = 66;
  static constexpr int kBoxCount = kTitleCount + 1;

  void RefreshTick();

 private:
  void createWidgets();
  void connectWidgets();
  // 超级按钮15: starts or stops the refresh.
  void ToggleRefresh();
  uint32_t CounterAddr(int box) const;

  AppContext& context_;
  std::array<NumberEdit*, kBoxCount> boxes_{};
  QPushButton* refreshButton_ = nullptr;
};

}  // namespace vellmora
