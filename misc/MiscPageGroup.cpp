// SPDX-License-Identifier: GPL-3.0-or-later
#include "misc/MiscPageGroup.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>

#include "app/AppContext.h"
#include "app/NumberEdit.h"
#include "app/NumberEntry.h"
#include "misc/MiscLayout.h"
#include "misc/OtherSwitchesGroup.h"
#include "misc/RegistryGroup.h"
#include "misc/SpiritWheelGroup.h"

namespace vellmora {

MiscPageGroup::MiscPageGroup(AppContext& context, QWidget* parent)
    : QGroupBox(parent), context_(context) {
  createWidgets();
  connectWidgets();
}

void MiscPageGroup::createWidgets() {
  wheel_ = new SpiritWheelGroup(context_, this);
  switches_ = new OtherSwitchesGroup(context_, this);
  registry_ = new RegistryGroup(context_, this);

  readDialogue_ = new QPushButton(QStringLiteral("读取当前对话"), this);
  readDialogue_->setObjectName(QStringLiteral("超级按钮82"));
  saveDialogue_ = new QPushButton(QStringLiteral("保存"), this);
  saveDialogue_->setObjectName(QStringLiteral("超级按钮83"));
  dialogueText_ = new QPlainTextEdit(this);
  dialogueText_->setObjectName(QStringLiteral("编辑框243"));
  dialogueText_->setMinimumWidth(260);
  dialogueText_->setMaximumHeight(160);
  dialogueLength_ = new NumberEdit(QStringLiteral("编辑框244"), this);
  dialogueLength_->setMaximumWidth(60);

  auto* dialogue = new QGridLayout;
  dialogue->addWidget(readDialogue_, 0, 0);
  dialogue->addWidget(new QLabel(QStringLiteral("文本长度"), this), 0, 1);
  dialogue->addWidget(dialogueLength_, 0, 2);
  dialogue->addWidget(saveDialogue_, 0, 3);
  dialogue->setColumnStretch(4, 1);
  dialogue->addWidget(dialogueText_, 1, 0, 1, 5);
  dialogue->setRowStretch(2, 1);

  auto* grid = new QGridLayout(this);
  grid->addWidget(wheel_, 0, 0);
  grid->addWidget(registry_, 1, 0);
  grid->addWidget(switches_, 0, 1, 2, 1);
  grid->addLayout(dialogue, 0, 2, 2, 1);
  grid->setRowStretch(2, 1);  // the groups as tall as their content
  grid->setColumnStretch(2, 1);
}

void MiscPageGroup::connectWidgets() {
  connect(&context_.refreshTimers.misc(), &FormTimer::ticked, this, &MiscPageGroup::RefreshTick);
  context_.refreshTimers.AddShow(context_.refreshTimers.misc(), this, &MiscPageGroup::RefreshTick);
  connect(readDialogue_, &QPushButton::clicked, this, &MiscPageGroup::ReadDialogue);
  connect(saveDialogue_, &QPushButton::clicked, this, &MiscPageGroup::SaveDialogue);
}

void MiscPageGroup::RefreshTick() {
  switches_->Refresh();
  dialogueLength_->setCursorPosition(dialogueLength_->text().size());
  if (IsInBattle(context_.memory, context_.session)) {
    wheel_->Refresh();
  }
}

void MiscPageGroup::ReadDialogue() {
  const TargetMemory& memory = context_.memory;
  const int32_t pid = context_.session.TargetPid;
  const uint32_t dialogue = context_.session.addresses.DialogueAddr;
  dialogueText_->setPlainText(memory.ReadTextToRegionEnd(pid, memory.ReadPointer(pid, dialogue)));
  dialogueLength_->setText(
      QString::number(memory.ReadInt32(pid, dialogue + misc::kDialogueLength)));
}

void MiscPageGroup::SaveDialogue() {
  const TargetMemory& memory = context_.memory;
  const int32_t pid = context_.session.TargetPid;
  const uint32_t dialogue = context_.session.addresses.DialogueAddr;
  // Never more than the length the game reported for its text, so the write stays inside
  // the game's buffer whatever the box says.
  const int64_t reported = memory.ReadInt32(pid, dialogue + misc::kDialogueLength);
  const int64_t wanted = EnteredInteger(dialogueLength_->text());
  if (reported < 0 || wanted < 0) {
    return;
  }
  QByteArray bytes = GbkCutToBytes(dialogueText_->toPlainText(), std::min(wanted, reported));
  bytes.append('\0');
  memory.WriteBytes(pid, memory.ReadPointer(pid, dialogue),
                    std::as_bytes(std::span(bytes.constData(), bytes.size())));
}

}  // namespace vellmora
