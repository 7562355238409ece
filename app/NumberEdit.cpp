#include "app/NumberEdit.h"

#include "app/NumberEntry.h"

namespace vellmora {

NumberEdit::NumberEdit(const QString& objectName, QWidget* parent) : QLineEdit(parent) {
  setObjectName(objectName);
  connect(this, &QLineEdit::textEdited, this, &NumberEdit::Announce);
  connect(this, &QLineEdit::editingFinished, this, [this] { setModified(false); });
}

void NumberEdit::ShowText(const QString& text) {
  if (hasFocus() && isModified()) {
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

}  // namespace vellmora
