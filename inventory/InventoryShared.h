// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>

namespace vellmora {

class AppContext;
class GameArray;
class ItemGrid;

// The catalogue rows the item list shows: every item but the closing "无" row, or every
// monster of the compendium.
inline constexpr int kListedItems = 501;
inline constexpr int kListedMonsters = 126;

// Each item's parameter record, in catalogue row order.
inline constexpr uint32_t kItemParamRecordSize = 0x320;

inline constexpr int kLevelEntries = 100;

// A list row for something the game already has: "　√　" before its name.
inline QString MarkedText(const QString& name) {
  return QStringLiteral("　√　") + name;
}

// Where the game keeps the second level table, in the battle block beside the
// level-experience table (ExpTableAddr); 0-based entries of 32-bit integers.
uint32_t LevelTable2Addr(const AppContext& context);

// The attached game's inventory and compendium.
GameArray Inventory(const AppContext& context);
GameArray Compendium(const AppContext& context);

// A control of this window found by its objectName at the moment it is needed (the
// groups of a page need not be built together); null when the window has none.
template <typename T>
T* FindInWindow(const QWidget* from, const char* objectName) {
  return from->window()->findChild<T*>(QString::fromUtf8(objectName));
}

// Tells the player that an append stopped at the end of the array's area; an empty text
// takes the note away.
void ShowCapacityNote(const QWidget* from, const QString& text);
QString InventoryFullText();
QString CompendiumFullText();

}  // namespace vellmora
