// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamedb/GameDbShared.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>

#include "app/AppContext.h"
#include "app/CatalogueFiller.h"
#include "app/FormNames.h"
#include "app/NumberEdit.h"

namespace vellmora::gamedb {

bool WriteTextWithTrailer(AppContext& context, uint32_t address, const QString& text,
                          uint8_t trailer) {
  const int32_t pid = context.session.TargetPid;
  const bool textWritten = context.memory.WriteText(pid, address, text);
  const uint32_t afterNul = address + static_cast<uint32_t>(GbkLength(text)) + 1;
  return context.memory.WriteByte(pid, afterNul, trailer) && textWritten;
}

QComboBox* NewCombo(QWidget* parent, const QString& objectName,
                    std::initializer_list<const char*> items) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(objectName);
  for (const char* item : items) {
    combo->addItem(QString::fromUtf8(item));
  }
  return combo;
}

QComboBox* NewValueCombo(QWidget* parent, const QString& objectName,
                         std::initializer_list<std::pair<const char*, int>> items) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(objectName);
  for (const auto& [text, value] : items) {
    combo->addItem(QString::fromUtf8(text), value);
  }
  return combo;
}

QComboBox* NewCatalogueCombo(QWidget* parent, int number) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(FormName("组合框", number));
  return combo;
}

NumberEdit* NewNumber(QWidget* parent, int number, int width) {
  auto* edit = new NumberEdit(FormName("编辑框", number), parent);
  edit->setMaximumWidth(width);
  return edit;
}

QLineEdit* NewShownOnly(QWidget* parent, const QString& objectName) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(objectName);
  edit->setReadOnly(true);
  edit->setMaximumWidth(90);
  return edit;
}

QLabel* NewNamedLabel(QWidget* parent, const QString& objectName, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(objectName);
  return label;
}

void ShowIndex(QComboBox* combo, int index) {
  const QSignalBlocker blocker(combo);
  combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

void ShowItemValue(QComboBox* combo, int value, int rowLimit) {
  const int rows = rowLimit < 0 ? combo->count() : std::min(rowLimit, combo->count());
  for (int index = 0; index < rows; ++index) {
    if (ComboItemValue(*combo, index) == value) {
      ShowIndex(combo, index);
      return;
    }
  }
}

void AddLabelled(QGridLayout* grid, int row, int column, const QString& caption, QWidget* control) {
  auto* label = new QLabel(caption, control->parentWidget());
  label->setBuddy(control);
  grid->addWidget(label, row, column, Qt::AlignRight | Qt::AlignVCenter);
  grid->addWidget(control, row, column + 1);
}

}  // namespace vellmora::gamedb
