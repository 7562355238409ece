// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>

namespace vellmora {

// The nine catalogues the tool carries, in the order the window splits them. The comment
// names the hidden text box that held each one on the original form.
enum class Catalogue {
  Items,        // 编辑框23: item id and name; ends with the empty item "无", id 0
  ItemParams,   // 编辑框1004: the same items without "无", each with its model number
  Skills,       // 编辑框39: skill id and name; ends with the empty skill "无", id 0
  SkillParams,  // 编辑框118: the same rows as Skills, for the skill editor's list
  Enemies,      // 编辑框80: record code and name; the five party members first
  MainStory,    // 编辑框231: main-story progress value and step
  SideStories,  // 编辑框232: stage count and name of each side story
  Places,       // 编辑框237: world-map destinations, names padded to 8 bytes, no id
  Compendium,   // 编辑框240: monster compendium id and name
};

inline constexpr std::size_t kCatalogueCount = 9;

// Inclusive byte columns of a field, counted from 1; {0, 0} for a field the rows lack.
struct ColumnRange {
  int first = 0;
  int last = 0;

  constexpr bool present() const { return first > 0; }
};

struct CatalogueLayout {
  Catalogue catalogue;
  const char* fileName;  // inside the resource folder kCatalogueResourceFolder
  int rowLimit;          // rows kept; the text holds exactly this many
  ColumnRange id;
  ColumnRange name;
  bool nameTrimmed;  // the place names keep their padding, every other name is trimmed
};

inline constexpr char kCatalogueResourceFolder[] = ":/catalogues/";

// The cuts are wider than the fields themselves: the id ranges take in the spaces after
// the number (the compendium's even the first byte of a name that starts at column 8),
// and the name ranges the spaces before the name.
inline constexpr std::array<CatalogueLayout, kCatalogueCount> kCatalogueLayouts = {{
    {Catalogue::Items, "items.txt", 502, {1, 6}, {10, 23}, true},
    {Catalogue::ItemParams, "item_params.txt", 501, {1, 10}, {14, 23}, true},
    {Catalogue::Skills, "skills.txt", 160, {1, 6}, {7, 18}, true},
    {Catalogue::SkillParams, "skill_params.txt", 160, {1, 6}, {7, 18}, true},
    {Catalogue::Enemies, "enemies.txt", 131, {1, 11}, {11, 110}, true},
    {Catalogue::MainStory, "main_story.txt", 154, {1, 6}, {10, 59}, true},
    {Catalogue::SideStories, "side_stories.txt", 24, {1, 1}, {2, 51}, true},
    {Catalogue::Places, "places.txt", 15, {}, {1, 10}, false},
    {Catalogue::Compendium, "compendium.txt", 126, {1, 8}, {8, 107}, true},
}};

constexpr std::size_t CatalogueIndex(Catalogue which) {
  return static_cast<std::size_t>(which);
}

constexpr const CatalogueLayout& LayoutOf(Catalogue which) {
  return kCatalogueLayouts[CatalogueIndex(which)];
}

// Every catalogue in split order, for loops over all nine.
inline constexpr std::array<Catalogue, kCatalogueCount> kAllCatalogues = {
    Catalogue::Items,       Catalogue::ItemParams, Catalogue::Skills,
    Catalogue::SkillParams, Catalogue::Enemies,    Catalogue::MainStory,
    Catalogue::SideStories, Catalogue::Places,     Catalogue::Compendium,
};

namespace catalogue_layout_checks {
constexpr bool TableFollowsEnum() {
  for (std::size_t i = 0; i < kCatalogueCount; ++i) {
    if (CatalogueIndex(kCatalogueLayouts[i].catalogue) != i ||
        CatalogueIndex(kAllCatalogues[i]) != i) {
      return false;
    }
  }
  return true;
}
static_assert(TableFollowsEnum(), "kCatalogueLayouts must list the catalogues in enum order");
}  // namespace catalogue_layout_checks

}  // namespace vellmora
