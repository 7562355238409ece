// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CatalogueCombo.h"

#include <QStyle>
#include <QStyleOptionComboBox>

namespace vellmora {

CatalogueCombo::CatalogueCombo(QWidget* parent) : QComboBox(parent) {
  setMinimumContentsLength(kContentsLength);
}

QSize CatalogueCombo::sizeHint() const {
  // As Qt sizes a box to its minimum contents length: that many 'X' wide, a line high, and
  // the frame and arrow the style adds.
  const QFontMetrics metrics = fontMetrics();
  const QSize contents(minimumContentsLength() * metrics.horizontalAdvance(QLatin1Char('X')),
                       qMax(metrics.height(), 14) + 2);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  return style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, this);
}

}  // namespace vellmora
