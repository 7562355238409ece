// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractItemView>
#include <QItemSelectionModel>

namespace vellmora {

// The row the player chose in a list, -1 when none is selected. A list that gets the focus
// by Tab makes its first row current without selecting it: that is no choice, and a list
// acts (writes, loads a record) only for a selected row, driven by its selection signal.
inline int ChosenRow(const QAbstractItemView& list) {
  const QModelIndexList rows = list.selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.front().row();
}

}  // namespace vellmora
