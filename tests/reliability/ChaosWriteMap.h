#pragma once

// The game fields each page group of the tool may write, laid out from the game's own record
// tables (not from the tool's address code), so that a wrong address or stride in the tool
// shows as a write outside its group's fields.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vellmora::chaos {

// `count` runs of `size` bytes, the first at `base`, each `stride` bytes after the last.
struct Field {
  uint32_t base = 0;
  uint32_t size = 0;
  uint32_t stride = 0;
  uint64_t count = 1;
  bool Holds(uint32_t address) const;
};

// Reads one 32-bit word of the game as it stands; nothing when unmapped.
using WordReader = std::function<std::optional<uint32_t>(uint32_t address)>;

// The values the pointer words of the game have held at any moment before an action. A
// handler may act on an address it worked out at an earlier tick (the member and leader
// addresses of the attribute refresh, the selected battle unit, the leader slot of the
// attach tick), so every value seen since the start of the run roots a field.
class SeenPointers {
 public:
  // Reads every pointer word the tool follows and remembers what it holds now.
  void Observe(const WordReader& read);
  std::vector<Field> FieldsOf(const std::string& group) const;

 private:
  std::set<uint32_t> battle_;                           // [[BattleAddr] + 0x10]
  std::set<uint32_t> actions_;                          // [[BattleAddr] + 0x0c]
  std::set<uint32_t> levels_;                           // the members' levels
  std::set<uint32_t> leaderSlot_;                       // [BattleAddr - 12]
  std::set<uint32_t> leaderIndex_;                      // [LeaderIndexAddr]
  std::set<uint32_t> interface_;                        // [InterfacePtrAddr]
  std::set<uint32_t> wheel_;                            // [[InterfacePtrAddr] + 0x4a8]
  std::set<uint32_t> wheelEntries_;                     // [[wheel + 0x24] + 4k]
  std::set<uint32_t> minimap_;                          // [[[InterfacePtrAddr] + 0x24]]
  std::set<uint32_t> music_;                            // [[MusicVolumeAddr] + 0xc]
  std::set<uint32_t> effects_;                          // [SfxVolumeAddr]
  std::set<std::pair<uint32_t, uint32_t>> dialogue_;    // [DialogueAddr], its length
  std::set<uint32_t> story_;                            // [StoryFlagsAddr]
  std::set<std::pair<uint32_t, uint32_t>> inventory_;   // begin, end
  std::set<std::pair<uint32_t, uint32_t>> compendium_;  // begin, end
};

// The top-level group boxes of the pages, each of which has a write map.
const std::vector<std::string>& GroupNames();

}  // namespace vellmora::chaos
