// SPDX-License-Identifier: GPL-3.0-or-later
#include "inventory/InventoryShared.h"

#include <QLabel>

#include "app/AppContext.h"
#include "core/GameObjects.h"
#include "inventory/GameArrays.h"

namespace vellmora {

namespace {

// Ties the inventory and compendium arrays to the attached game and words the notes about their
// limits. Inventory and Compendium build a new GameArray on each call from the session's current
// process id and addresses. A GameArray kept across a change of game would go on using the old
// ones.
constexpr uint32_t kLevelTable2Offset = 0x4ED0;  // in the battle block

}  // namespace

uint32_t LevelTable2Addr(const AppContext& context) {
  return BattleBlock(context.memory, context.session) + kLevelTable2Offset;
}

GameArray Inventory(const AppContext& context) {
  const AddressTable& addresses = context.session.addresses;
  return InventoryArray(context.memory, context.session.TargetPid, addresses.InventoryAddr,
                        addresses.InventoryMoveAddr);
}

GameArray Compendium(const AppContext& context) {
  const AddressTable& addresses = context.session.addresses;
  return CompendiumArray(context.memory, context.session.TargetPid, addresses.CompendiumPtrAddr,
                         addresses.CompendiumMoveAddr);
}

void ShowCapacityNote(const QWidget* from, const QString& text) {
  // Without such a label in the window the call does nothing. An empty text hides the label, which
  // is how callers clear an earlier note.
  if (auto* note = FindInWindow<QLabel>(from, "容量提示")) {
    note->setText(text);
    note->setVisible(!text.isEmpty());
  }
}

QString InventoryFullText() {
  return QStringLiteral("物品栏已满：最多%1种物品").arg(kInventoryCapacity);
}

QString CompendiumFullText() {
  return QStringLiteral("降妖谱已满：最多%1种怪物").arg(kCompendiumCapacity);
}

}  // namespace vellmora
