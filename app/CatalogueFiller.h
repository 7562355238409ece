// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>

class QComboBox;
class QWidget;

namespace vellmora {

class Catalogues;

// Puts the catalogue rows into the window's lists, combo boxes and list views, found by
// objectName; a control the window does not have is passed over. Every item carries its
// row's id as item value (the place list carries 0). Combo boxes that hold the same rows
// share one model, owned by the window, and start with nothing chosen (index -1, shown
// blank) until the game's value is shown or the player chooses. The window's controls are
// looked up once, when the filler is made: filling adds rows, never controls.
class CatalogueFiller {
 public:
  CatalogueFiller(const Catalogues& catalogues, QWidget& window);

  // The story, place, skill and item lists: filled before the window's own settings.
  void FillListsAndChoosers();
  // The enemy lists and the enemy spell-kind chooser: filled after them.
  void FillEnemyChoosers();

 private:
  QWidget* Find(const QString& name) const { return controls_.value(name, nullptr); }

  const Catalogues& catalogues_;
  QWidget& window_;
  QHash<QString, QWidget*> controls_;
};

// The item value of a combo box entry; -1 for an index outside the list (so also for a box
// with nothing chosen), 0 for an entry added without one.
int ComboItemValue(const QComboBox& combo, int index);

// Shows the first entry whose item value is `value`, without firing the box's handlers. A
// value no entry carries leaves the box as it was; false then.
bool SelectItemValue(QComboBox& combo, int value);

}  // namespace vellmora
