// SPDX-License-Identifier: GPL-3.0-or-later
#include "misc/RoleConstantsGroup.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/AppContext.h"
#include "app/FormNames.h"
#include "app/NumberEdit.h"
#include "app/NumberEntry.h"

namespace vellmora {

namespace {

const char* const kConstantLabels[misc::kRoleConstCount] = {
    "运动范围1",     "运动范围2",    "运动范围3",    "运动速度1",   "运动速度2",   "运动速度3",
    "锁敌范围1",     "锁敌范围2",    "锁敌范围3",    "锁敌范围4",   "追踪范围1",   "追踪范围2",
    "追踪范围3",     "追踪范围4",    "NPC走的范围?", "NPC走的速度", "NPC跑的速度", "NPC走的加速度",
    "NPC跑的加速度", "主角走的速度", "主角跑的速度", "跳远",        "跳远",        "重力加速度"};
constexpr int kFirstConstantBox = 205;
constexpr int kConstantColumns = 4;

QPushButton* MakeButton(const char* caption, int number, QWidget* parent) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(FormName("超级按钮", number));
  return button;
}

}  // namespace

RoleConstantsGroup::RoleConstantsGroup(AppContext& context, QWidget* parent)
    : QGroupBox(parent), context_(context) {
  createWidgets();
  connectWidgets();
}

void RoleConstantsGroup::createWidgets() {
  auto* grid = new QGridLayout(this);
  const int rows = misc::kRoleConstCount / kConstantColumns;
  for (int k = 0; k < misc::kRoleConstCount; ++k) {
    // Down the columns, so that related constants stand one under another.
    const int row = k % rows;
    const int column = 2 * (k / rows);
    constants_[k] = new NumberEdit(FormName("编辑框", kFirstConstantBox + k), this);
    constants_[k]->setMaximumWidth(70);
    grid->addWidget(new QLabel(QString::fromUtf8(kConstantLabels[k]), this), row, column);
    grid->addWidget(constants_[k], row, column + 1);
  }

  read_ = MakeButton("读取数据", 58, this);
  step_ = new QLineEdit(QStringLiteral("30"), this);
  step_->setObjectName(QStringLiteral("编辑框229"));
  step_->setMaximumWidth(50);
  walkUp_ = MakeButton("走＋", 59, this);
  walkReset_ = MakeButton("走原", 60, this);
  walkDown_ = MakeButton("走－", 61, this);
  runUp_ = MakeButton("跑＋", 62, this);
  runReset_ = MakeButton("跑原", 63, this);
  runDown_ = MakeButton("跑－", 64, this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(read_);
  buttons->addWidget(step_);
  for (QPushButton* button : {walkUp_, walkReset_, walkDown_, runUp_, runReset_, runDown_}) {
    buttons->addWidget(button);
  }
  buttons->addStretch(1);
  grid->addLayout(buttons, rows, 0, 1, 2 * kConstantColumns);
  grid->setColumnStretch(2 * kConstantColumns, 1);
  grid->setRowStretch(rows + 1, 1);
}

void RoleConstantsGroup::connectWidgets() {
  connect(read_, &QPushButton::clicked, this, &RoleConstantsGroup::ReadConstants);
  for (int k = 0; k < misc::kRoleConstCount; ++k) {
    connect(constants_[k], &NumberEdit::entered, this,
            [this, k](const QString& text) { EnterConstant(k, text); });
  }
  connect(walkUp_, &QPushButton::clicked, this, [this] { StepSpeed(misc::kWalkSpeed, +1); });
  connect(walkDown_, &QPushButton::clicked, this, [this] { StepSpeed(misc::kWalkSpeed, -1); });
  connect(runUp_, &QPushButton::clicked, this, [this] { StepSpeed(misc::kRunSpeed, +1); });
  connect(runDown_, &QPushButton::clicked, this, [this] { StepSpeed(misc::kRunSpeed, -1); });
  connect(walkReset_, &QPushButton::clicked, this,
          [this] { ResetSpeed(misc::kWalkSpeed, misc::kDefaultWalkSpeed); });
  connect(runReset_, &QPushButton::clicked, this,
          [this] { ResetSpeed(misc::kRunSpeed, misc::kDefaultRunSpeed); });
}

uint32_t RoleConstantsGroup::ConstantAddr(int k) const {
  return context_.session.addresses.RoleConstAddr +
         static_cast<uint32_t>(k) * misc::kRoleConstStride;
}

float RoleConstantsGroup::ReadConstant(int k) const {
  return context_.memory.ReadFloat(context_.session.TargetPid, ConstantAddr(k));
}

void RoleConstantsGroup::WriteConstant(int k, float value) {
  context_.memory.WriteFloat(context_.session.TargetPid, ConstantAddr(k), value);
}

void RoleConstantsGroup::ReadConstants() {
  // Shown as they are, fractions included: showing never writes them back.
  for (int k = 0; k < misc::kRoleConstCount; ++k) {
    auto* box = context_.controlTables.Get<NumberEdit>(ControlTable::RoleConstEdits, k + 1);
    (box ? box : constants_[k])->ShowFloat(ReadConstant(k));
  }
  context_.sounds.PlayOnSound();
}

void RoleConstantsGroup::EnterConstant(int k, const QString& text) {
  // The fourth tracking range takes fractions (the no-encounter mode sets it to 0.5); the
  // other constants take whole numbers.
  const double number =
      k == misc::kFractionalConst ? LeadingNumber(text) : static_cast<double>(EnteredInteger(text));
  WriteConstant(k, static_cast<float>(number));
}

void RoleConstantsGroup::StepSpeed(int constant, int direction) {
  const int64_t step = EnteredInteger(step_->text());
  const int64_t speed = TruncateToInteger(ReadConstant(constant));
  WriteConstant(constant, static_cast<float>(static_cast<double>(speed) +
                                             direction * static_cast<double>(step)));
  context_.sounds.PlayOnSound();
}

void RoleConstantsGroup::ResetSpeed(int constant, float speed) {
  WriteConstant(constant, speed);
  context_.sounds.PlayOnSound();
}

}  // namespace vellmora
