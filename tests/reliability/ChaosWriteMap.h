// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The game fields each page group of the tool may write, laid out from the game's own record
// tables (not from the tool's address code), so that a wrong address or stride in the tool
// shows as a write outside its group's fields.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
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

// Moments at which the tool keeps an address it worked out from the game, to use until the
// next such moment.
enum class Capture {
  AttributeRefresh,  // member level's experience entry and the leader's actor
  BattleRefresh,     // the selected battle unit
  Attach,            // the leader slot
  DialogueRead,      // the dialogue text and its length, shown for the player to edit
};

// The values of the pointer words the tool follows: as they stand before an action (handlers
// that follow a chain anew), and as they stood at the last moment the tool kept an address
// derived from them (handlers that use a kept address).
class SeenPointers {
 public:
  // Reads every pointer word the tool follows as it stands now.
  void Observe(const WordReader& read);
  // The action that just ran kept the addresses of this moment.
  void Kept(Capture capture);
  std::vector<Field> FieldsOf(const std::string& group) const;

 private:
  struct Root {
    uint32_t now = 0;
    std::optional<uint32_t> kept;
    std::vector<uint32_t> values() const {
      std::vector<uint32_t> all = {now};
      if (kept && *kept != now) {
        all.push_back(*kept);
      }
      return all;
    }
  };
  Root battle_;                               // [[BattleAddr] + 0x10], units and the game's tables
  Root experience_;                           // the same, as the attribute refresh keeps it
  Root actions_;                              // [[BattleAddr] + 0x0c]
  std::array<Root, 5> levels_;                // the members' levels
  Root leaderSlot_;                           // [BattleAddr - 12]
  Root leaderIndex_;                          // [LeaderIndexAddr]
  Root interface_;                            // [InterfacePtrAddr]
  Root wheel_;                                // [[InterfacePtrAddr] + 0x4a8]
  std::array<Root, 6> wheelEntries_;          // [[wheel + 0x24] + 4k]
  Root minimap_;                              // [[[InterfacePtrAddr] + 0x24]]
  Root music_;                                // [[MusicVolumeAddr] + 0xc]
  Root effects_;                              // [SfxVolumeAddr]
  Root story_;                                // [StoryFlagsAddr]
  std::pair<uint32_t, uint32_t> inventory_;   // begin, end
  std::pair<uint32_t, uint32_t> compendium_;  // begin, end
  Root dialogueText_;                         // [DialogueAddr]
  Root dialogueLength_;                       // [DialogueAddr + 4]
};

// The top-level group boxes of the pages, each of which has a write map.
const std::vector<std::string>& GroupNames();

}  // namespace vellmora::chaos
