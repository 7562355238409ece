// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/RowChoice.h"

#include <QEvent>
#include <QListWidget>

#include "app/ChosenRow.h"

namespace vellmora {

RowChoice::RowChoice(QListWidget& list) : QObject(&list), list_(list), viewport_(list.viewport()) {
  viewport_->installEventFilter(this);
  // The list's own signals: code that fills or moves the list with its signals blocked
  // chooses nothing.
  connect(&list_, &QListWidget::itemSelectionChanged, this, &RowChoice::OnSelectionChanged);
  connect(&list_, &QAbstractItemView::clicked, this, &RowChoice::OnClicked);
}

bool RowChoice::eventFilter(QObject* watched, QEvent* event) {
  // The viewport is compared as it was when the filter was installed: the list deletes its
  // viewport, which still sends its last events here, after the list itself has ceased to be a
  // list, so asking the list for it then is a call on an object that is no longer one.
  if (watched == viewport_ &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
    rowAtPress_ = ChosenRow(list_);
  }
  return QObject::eventFilter(watched, event);
}

void RowChoice::OnSelectionChanged() {
  if (ChosenRow(list_) >= 0) {
    emit chosen();
  }
}

void RowChoice::OnClicked(const QModelIndex& index) {
  // A press that selected the row has chosen it already; one on the row that was and still
  // is chosen chooses it again.
  const int row = index.row();
  if (row >= 0 && row == rowAtPress_ && row == ChosenRow(list_)) {
    emit chosen();
  }
  rowAtPress_ = -1;
}

}  // namespace vellmora
