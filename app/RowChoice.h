// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QListWidget;
class QWidget;
class QModelIndex;

namespace vellmora {

// The player's choice of a row in a list that acts on every choice, as the story lists do:
// selecting another row (a click, the arrow keys), and a click on the row already chosen,
// which chooses it again (the stage chosen earlier is written once more after the game moved
// on). A click that selects a row is one choice, not two; a Ctrl+click that clears the
// selection, Tab focus, a refill and code moving the current row choose nothing.
class RowChoice final : public QObject {
  Q_OBJECT

 public:
  explicit RowChoice(QListWidget& list);

 signals:
  void chosen();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnSelectionChanged();
  void OnClicked(const QModelIndex& index);

  QListWidget& list_;
  // The list's viewport, which this filter watches.
  QWidget* const viewport_;
  // The chosen row when the mouse button went down, before the list handled the press.
  int rowAtPress_ = -1;
};

}  // namespace vellmora
