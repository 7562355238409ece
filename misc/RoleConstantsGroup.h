// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGroupBox>
#include <array>

#include "misc/MiscLayout.h"

class QLineEdit;
class QPushButton;

namespace vellmora {

class AppContext;
class NumberEdit;

// "NPC和主角的角色常数": the game's 24 role constants (movement, lock-on and tracking ranges,
// NPC and protagonist speeds, jumps and gravity). "读取数据" shows them; a box the player edits
// writes its constant back. Six buttons step the protagonist's walking and running speed up
// or down, or put them back.
class RoleConstantsGroup final : public QGroupBox {
  Q_OBJECT

 public:
  RoleConstantsGroup(AppContext& context, QWidget* parent);

 private:
  void createWidgets();
  void connectWidgets();

  void ReadConstants();
  void EnterConstant(int k, const QString& text);
  // Adds `direction` × the step to the speed's whole part.
  void StepSpeed(int constant, int direction);
  void ResetSpeed(int constant, float speed);
  uint32_t ConstantAddr(int k) const;
  float ReadConstant(int k) const;
  void WriteConstant(int k, float value);

  AppContext& context_;
  std::array<NumberEdit*, misc::kRoleConstCount> constants_{};  // 编辑框205-228
  QPushButton* read_ = nullptr;                                 // 超级按钮58
  QLineEdit* step_ = nullptr;                                   // 编辑框229
  QPushButton* walkUp_ = nullptr;                               // 超级按钮59
  QPushButton* walkReset_ = nullptr;                            // 超级按钮60
  QPushButton* walkDown_ = nullptr;                             // 超级按钮61
  QPushButton* runUp_ = nullptr;                                // 超级按钮62
  QPushButton* runReset_ = nullptr;                             // 超级按钮63
  QPushButton* runDown_ = nullptr;                              // 超级按钮64
};

}  // namespace vellmora
