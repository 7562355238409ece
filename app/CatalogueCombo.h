// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>

namespace vellmora {

// A combo box for a catalogue's rows (hundreds of item or skill names, shared with other
// boxes). Its size comes from a fixed number of characters, never from its rows, so giving it
// a model costs nothing until the player opens its list: a plain combo box made to size
// itself that way builds its list view at once, which for the boxes of the first pages was
// a tenth of the window's start-up.
class CatalogueCombo final : public QComboBox {
 public:
  static constexpr int kContentsLength = 10;

  explicit CatalogueCombo(QWidget* parent);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }
};

}  // namespace vellmora
