// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>
#include <initializer_list>
#include <utility>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace vellmora {

class AppContext;
class NumberEdit;

namespace gamedb {

// The longest prefix of `text` whose GBK form has at most `maxBytes` bytes, cut between
// characters: the game never gets the lead byte of a character without its second byte.
QString CutToGbkBytes(const QString& text, int maxBytes);
// `text` without the spaces (U+0020) at either end. A full-width space, a tab or a line
// break is part of the game's text and stays.
QString TrimSpaces(const QString& text);
// How many bytes `text` takes in the game (GBK).
int GbkLength(const QString& text);

// Writes `text` with its NUL at `address`, then `trailer` in the byte after the NUL, as the
// game's own editors leave their texts. False when the game refused either write.
bool WriteTextWithTrailer(AppContext& context, uint32_t address, const QString& text,
                          uint8_t trailer);

// A combo box holding designer items; each item keeps its list index as its item value
// unless a value is given.
QComboBox* NewCombo(QWidget* parent, const QString& objectName,
                    std::initializer_list<const char*> items);
QComboBox* NewValueCombo(QWidget* parent, const QString& objectName,
                         std::initializer_list<std::pair<const char*, int>> items);

// 组合框N, filled from its catalogue when the page's controls are made.
QComboBox* NewCatalogueCombo(QWidget* parent, int number);
// 编辑框N: what the player types there is written as a number.
NumberEdit* NewNumber(QWidget* parent, int number, int width = 70);
// A box that shows a value of the record the player cannot change (its address, id or code).
QLineEdit* NewShownOnly(QWidget* parent, const QString& objectName);
// A caption the window's tables name.
QLabel* NewNamedLabel(QWidget* parent, const QString& objectName, const QString& text);

// Shows an index without running the box's handler; an index outside the list shows
// nothing selected.
void ShowIndex(QComboBox* combo, int index);
// Shows the first item whose item value is `value`; without one the box keeps what it
// showed.
// Only the first `rowLimit` items are looked at when one is given.
void ShowItemValue(QComboBox* combo, int value, int rowLimit = -1);

// A caption label beside its control, in the grid's next two columns.
void AddLabelled(QGridLayout* grid, int row, int column, const QString& caption, QWidget* control);

}  // namespace gamedb
}  // namespace vellmora
