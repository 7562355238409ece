// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGroupBox>

#include "misc/GbkCut.h"

class QPlainTextEdit;
class QPushButton;

namespace vellmora {

class AppContext;
class NumberEdit;
class OtherSwitchesGroup;
class RegistryGroup;
class SpiritWheelGroup;

// "杂项修改": the five-spirit wheel, the other switches and layout values, the registry tools
// and the dialogue editor, which reads the text the game shows and writes an edited text
// back. 时钟51 keeps the page in step with the game once a second while it is attached.
class MiscPageGroup final : public QGroupBox {
  Q_OBJECT

 public:
  MiscPageGroup(AppContext& context, QWidget* parent);

  RegistryGroup& registryGroup() { return *registry_; }

  void RefreshTick();

 private:
  void createWidgets();
  void connectWidgets();

  void ReadDialogue();
  void SaveDialogue();

  AppContext& context_;
  SpiritWheelGroup* wheel_ = nullptr;
  OtherSwitchesGroup* switches_ = nullptr;
  RegistryGroup* registry_ = nullptr;
  QPushButton* readDialogue_ = nullptr;     // 超级按钮82
  QPlainTextEdit* dialogueText_ = nullptr;  // 编辑框243
  NumberEdit* dialogueLength_ = nullptr;    // 编辑框244
  QPushButton* saveDialogue_ = nullptr;     // 超级按钮83
};

}  // namespace vellmora
