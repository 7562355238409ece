// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGroupBox>
#include <array>
#include <cstdint>

class QCheckBox;
class QPushButton;

namespace vellmora {

class AppContext;
class FormTimer;
class NumberEdit;

// "小游戏时间": the spirit-chasing mini-game's two lives, combo counter and game time, each
// typed in or held by a lock, and "不遇敌模式", which switches random battles off. The
// roster's refresh (时钟6) shows the four values.
class MiniGameGroup final : public QGroupBox {
  Q_OBJECT

 public:
  static constexpr int kValueCount = 4;

  MiniGameGroup(AppContext& context, QWidget* parent);

 private:
  void createWidgets();
  void connectWidgets();

  // Value 0-3 of the mini-game, in the interface object.
  void WriteValue(int value, int64_t number);
  void HoldValue(int value);
  void AvoidEncounters();

  AppContext& context_;
  std::array<NumberEdit*, kValueCount> values_{};  // 编辑框233-236
  std::array<QCheckBox*, kValueCount> locks_{};    // 选择框121-124
  std::array<FormTimer*, kValueCount> timers_{};   // 时钟47-50
  QPushButton* noEncounters_ = nullptr;            // 超级按钮57
};

}  // namespace vellmora
