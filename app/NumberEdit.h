// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>

namespace vellmora {

// An edit box bound to a value in the game. Showing a value never writes it; what the
// player types does (and so does EnterText, for actions that are defined as typing).
class NumberEdit final : public QLineEdit {
  Q_OBJECT

 public:
  NumberEdit(const QString& objectName, QWidget* parent);

  // Shows the game's value. While the player is typing in the box the value is not
  // shown, so a refresh never moves text from under the cursor.
  void ShowText(const QString& text);
  void ShowNumber(qint64 value) { ShowText(QString::number(value)); }
  void ShowFloat(float value);
  // Sets the text and writes it, as if the player had typed it.
  void EnterText(const QString& text);

 signals:
  // The player (or EnterText) entered this text; the number is its truncated value.
  void entered(const QString& text, qint64 number);

 private:
  void Announce(const QString& text);
};

// Shows a game value in an edit box another page built, whatever kind of edit it is: a
// NumberEdit shows it as always; a plain edit gets the text without firing its handlers, and
// not while the player is typing in it. Nothing for a null box.
void ShowInEdit(QLineEdit* box, const QString& text);

}  // namespace vellmora
