// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/NumberEdit.h"

#include "app/NumberEntry.h"

#include <QSignalBlocker>

namespace vellmora {

NumberEdit::NumberEdit(const QString& objectName, QWidget* parent) : QLineEdit(parent) {
  setObjectName(objectName);
  connect(this, &QLineEdit::textEdited, this, &NumberEdit::Announce);
  connect(this, &QLineEdit::editingFinished, this, [this] { setModified(false); });
}

void NumberEdit::ShowText(const QString& text) {
  // The cheap test first: every refresh asks this of each box it fills.
  if (isModified() && hasFocus()) {
    return;
  }
  if (this->text() != text) {
    setText(text);
  }
}

void NumberEdit::ShowFloat(float value) {
  ShowText(FloatText(value));
}

void NumberEdit::EnterText(const QString& text) {
  setText(text);
  Announce(text);
}

void NumberEdit::Announce(const QString& text) {
  emit entered(text, EnteredInteger(text));
}

void ShowInEdit(QLineEdit* box, const QString& text) {
  if (auto* edit = qobject_cast<NumberEdit*>(box)) {
    edit->ShowText(text);
  } else if (box && !(box->hasFocus() && box->isModified()) && box->text() != text) {
    const QSignalBlocker blocker(box);
    box->setText(text);
  }
}

}  // namespace vellmora
