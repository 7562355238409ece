// SPDX-License-Identifier: GPL-3.0-or-later
#include "inventory/InventoryGroups.h"

#include "inventory/InventoryListGroup.h"
#include "inventory/ItemCountsGroup.h"
#include "inventory/StoryGroup.h"
#include "inventory/WorldMapGroup.h"

namespace vellmora {

// Each function creates one concrete group on the heap, passing the context and parent straight to
// its constructor, and returns it as a plain QGroupBox, so that callers can build the groups
// without including their headers.
QGroupBox* CreateInventoryListGroup(AppContext& context, QWidget* parent) {
  return new InventoryListGroup(context, parent);
}
QGroupBox* CreateItemCountsGroup(AppContext& context, QWidget* parent) {
  return new ItemCountsGroup(context, parent);
}
QGroupBox* CreateStoryGroup(AppContext& context, QWidget* parent) {
  return new StoryGroup(context, parent);
}
QGroupBox* CreateWorldMapGroup(AppContext& context, QWidget* parent) {
  return new WorldMapGroup(context, parent);
}

}  // namespace vellmora
