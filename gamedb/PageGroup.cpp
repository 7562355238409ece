// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamedb/PageGroup.h"

#include "app/AppContext.h"
#include "app/CatalogueFiller.h"

namespace vellmora::gamedb {

void PageGroup::EnsureBuilt() {
  if (built_) {
    return;
  }
  built_ = true;
  buildControls();
  // The same filling the window gives its other pages when it is created, limited to this
  // group's controls (their shared models belong to the group).
  CatalogueFiller filler(pageContext_.catalogues, *this);
  filler.FillListsAndChoosers();
  filler.FillEnemyChoosers();
  pageContext_.controlTables.Fill(*window());
}

void PageGroup::showEvent(QShowEvent* event) {
  EnsureBuilt();
  QGroupBox::showEvent(event);
}

}  // namespace vellmora::gamedb
