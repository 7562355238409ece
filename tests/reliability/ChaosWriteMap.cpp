// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/reliability/ChaosWriteMap.h"

#include <algorithm>

namespace vellmora::chaos {

namespace {

// Fixed places in the game's memory.
constexpr uint32_t kMainMenuIcon = 0x458993;
constexpr uint32_t kRoleConstants = 0x57CF90;
constexpr uint32_t kManualSave = 0x5D1B95;
constexpr uint32_t kEnemyTable = 0x977A94;
constexpr uint32_t kInventoryMove = 0x993000;
constexpr uint32_t kCompendiumMove = 0x994500;
constexpr uint32_t kSkillTable = 0x9A144C;
constexpr uint32_t kItemTable = 0x9D8ED0;
constexpr uint32_t kComboTable = 0xA3CED0;
constexpr uint32_t kBattle = 0xC01CE8;
constexpr uint32_t kPlayTime = 0xC01D10;
constexpr uint32_t kBeads = 0xC01E11;
constexpr uint32_t kParty = 0xC0F160;
constexpr uint32_t kAffinity = 0xC0EE7C;
constexpr uint32_t kCompendiumPointers = 0xC10CB4;
constexpr uint32_t kInventoryPointers = 0xC10CC4;
constexpr uint32_t kMembership = 0xC11124;
constexpr uint32_t kActors = 0xC11134;
// This word and kActorLeaderFlag lie inside the first actor's record, 0x270 and 0x274 bytes past
// kActors, so the same words of actor n are n * kActorStride further on.
constexpr uint32_t kActorLayer = 0xC113A4;
constexpr uint32_t kActorLeaderFlag = 0xC113A8;
constexpr uint32_t kLeaderIndex = 0xC1C2FC;
constexpr uint32_t kLeaderObject = 0xC1D1E0;
constexpr uint32_t kOutdoorObjects = 0xC39CF8;
constexpr uint32_t kMonsters = 0xCB0504;
constexpr uint32_t kIndoorObjects = 0xD59694;
constexpr uint32_t kRevive = 0xDE6CD8;
constexpr uint32_t kIllusion = 0xDE8B40;
constexpr uint32_t kStoryFlags = 0xF72BF0;
constexpr uint32_t kWorldMap = 0xF79EE0;
constexpr uint32_t kDialogueUi = 0xF7ADF4;
constexpr uint32_t kDialogue = 0xF7B074;
constexpr uint32_t kInterfacePtr = 0xF7D718;
constexpr uint32_t kTitles = 0x228FFD0;
constexpr uint32_t kEffectsVolume = 0x21AE348;
constexpr uint32_t kMusicVolume = 0x21152C14;

// Record sizes and strides.
constexpr uint32_t kMemberStride = 0x5f4;
constexpr uint32_t kUnitStride = 0x410;
constexpr uint32_t kActionStride = 0x28;
constexpr uint32_t kActorStride = 0x2288;
constexpr uint32_t kObjectStride = 0x6f8;
// These counts must stay compile-time constants: they are signed, and brace-initialising the
// unsigned members of Field from a non-constant int would be a narrowing error.
constexpr int kMembers = 5;
constexpr int kUnits = 11;
constexpr int kObjects = 101;

// Runs of one size at the same offsets of every member's party record.
void AddMemberFields(std::vector<Field>& out, uint32_t offset, uint32_t size) {
  // One entry covers all five members. Offset 0x6c, for example, gives the third member's run at
  // 0xC0F160 + 2 * 0x5f4 + 0x6c = 0xC0FDB4.
  out.push_back({kParty + offset, size, kMemberStride, kMembers});
}

// The position fields of an actor record: the placement pair and the position block.
void AddActorPosition(std::vector<Field>& out, uint32_t actor) {
  // With stride and count left at their defaults, each entry is a single run. The four bytes at
  // +0x4, between the pair, are left out on purpose of the list, so a write there does not match.
  out.push_back({actor, 4});
  out.push_back({actor + 0x8, 4});
  out.push_back({actor + 0x9c, 12});
}

// The flag and content bytes of the map object records the map tools change: state word,
// present and second flag, kind to the chest money.
void AddMapObjects(std::vector<Field>& out, uint32_t base) {
  out.push_back({base, 4, kObjectStride, kObjects});
  out.push_back({base + 0x5d, 4, kObjectStride, kObjects});
  out.push_back({base + 0xa4, 0x1c, kObjectStride, kObjects});
}

uint32_t Actor(uint32_t index) {
  return kActors + index * kActorStride;
}

}  // namespace

// Answers for one byte, so a write of several bytes has to be asked about byte by byte. Take size
// 4, stride 0x5f4 and count 5: distance 0x5f6 is run 1, byte 2, and is held; 0x5f0 is run 0, byte
// 0x5f0, in the gap; 5 * 0x5f4 is run 5, past the last.
bool Field::Holds(uint32_t address) const {
  // Must come before the subtraction, which is unsigned and would turn an address below the base
  // into a huge distance.
  if (address < base) {
    return false;
  }
  const uint64_t distance = address - base;
  // A zero stride marks a single run, whose count is ignored; without this branch the division
  // below would be by zero.
  if (stride == 0) {
    return distance < size;
  }
  return distance / stride < count && distance % stride < size;
}

// The list is built on the first call and lives until the program ends, so callers may hold the
// reference. Each name here has a branch in FieldsOf; a name added without one would get an empty
// field list.
const std::vector<std::string>& GroupNames() {
  static const std::vector<std::string> names = {
      "分组框6",  "分组框7",  "分组框2",  "分组框12", "分组框13", "分组框17",
      "分组框5",  "分组框9",  "分组框3",  "分组框4",  "分组框37", "分组框35",
      "分组框19", "分组框27", "分组框22", "分组框28", "分组框18", "分组框26",
      "分组框29", "分组框38", "分组框34", "分组框1"};
  return names;
}

// Replaces only the current values; what Kept stored earlier stays. The two begin/end pairs have
// no kept copy and are simply overwritten. Pointers are read from the outside in, since each later
// read uses the value just found as its base.
void SeenPointers::Observe(const WordReader& read) {
  // An unreadable word becomes all ones instead of stopping the pass, so later reads in the chain
  // still run, at addresses worked out from that value modulo 2^32.
  const auto word = [&](uint32_t address) { return read(address).value_or(0xFFFFFFFFu); };
  const uint32_t battle = word(kBattle);
  battle_.now = word(battle + 0x10);
  // Same word as battle_, held in a second root because the two are kept at different moments and
  // may then remember different bases.
  experience_.now = battle_.now;
  actions_.now = word(battle + 0xc);
  for (uint32_t m = 0; m < kMembers; ++m) {
    levels_[m].now = word(kParty + m * kMemberStride);
  }
  leaderSlot_.now = word(kBattle - 12);
  leaderIndex_.now = word(kLeaderIndex);
  interface_.now = word(kInterfacePtr);
  wheel_.now = word(interface_.now + 0x4a8);
  const uint32_t entries = word(wheel_.now + 0x24);
  for (uint32_t k = 0; k < wheelEntries_.size(); ++k) {
    wheelEntries_[k].now = word(entries + 4 * k);
  }
  minimap_.now = word(word(interface_.now + 0x24));
  music_.now = word(word(kMusicVolume) + 0xc);
  effects_.now = word(kEffectsVolume);
  dialogueText_.now = word(kDialogue);
  dialogueLength_.now = word(kDialogue + 4);
  story_.now = word(kStoryFlags);
  inventory_ = {word(kInventoryPointers), word(kInventoryPointers + 4)};
  compendium_ = {word(kCompendiumPointers), word(kCompendiumPointers + 4)};
}

// Copies the last observed values, so Observe must have run for the moment being kept. Roots that
// the capture does not name retain their earlier kept value, or none if they were never kept.
void SeenPointers::Kept(Capture capture) {
  const auto keep = [](Root& root) { root.kept = root.now; };
  switch (capture) {
    case Capture::AttributeRefresh:
      keep(experience_);
      for (Root& level : levels_) {
        keep(level);
      }
      keep(leaderIndex_);
      break;
    case Capture::BattleRefresh:
      keep(battle_);
      break;
    case Capture::Attach:
      keep(leaderSlot_);
      break;
    case Capture::DialogueRead:
      keep(dialogueText_);
      keep(dialogueLength_);
      break;
  }
}

// Builds the list anew from the current and kept values. Entries may overlap or repeat, which does
// no harm as an address needs to match only one of them. An unknown group name gives an empty
// list.
std::vector<Field> SeenPointers::FieldsOf(const std::string& group) const {
  std::vector<Field> out;
  // The level-experience table: its hundred entries, and the entry of any level a member
  // was seen at (the attribute page writes the entry of the level it shows).
  const auto addExperience = [&] {
    for (uint32_t base : battle_.values()) {
      // The level itself is the index, hence 101 words for 0 to 100: level 100 is at 0x5b88 +
      // 0x190 = 0x5d18.
      out.push_back({base + 0x5b88, 4, 4, 101});
    }
    // The entry of the level shown, kept from the last refresh.
    for (uint32_t base : experience_.values()) {
      out.push_back({base + 0x5b88, 4, 4, 101});
      for (const Root& level : levels_) {
        for (uint32_t value : level.values()) {
          // Matters for a level above 100, which the run of 101 words does not reach: level 200
          // would be at 0x5b88 + 0x320 = 0x5ea8. Each base is combined with every level, current
          // and kept.
          out.push_back({base + 0x5b88 + 4 * value, 4});
        }
      }
    }
  };
  const auto addElementValues = [&] { out.push_back({kLeaderIndex + 0x18, 20}); };
  const auto addLeaderActors = [&] {
    for (uint32_t index : leaderIndex_.values()) {
      AddActorPosition(out, Actor(index));
    }
  };

  if (group == "分组框6") {  // the members' basic attributes and their locks
    AddMemberFields(out, 0x0, 0x34);
    AddMemberFields(out, 0x6c, 4);
    AddMemberFields(out, 0x154, 12);
    // This offset falls within the fifth member's stride, at 0x1b84 - 4 * 0x5f4 = 0x3b4, so it is
    // listed as one run; AddMemberFields would admit the same place in the other four records too.
    out.push_back({kParty + 0x1b84, 4});  // money
    addElementValues();
    addExperience();
  } else if (group == "分组框2") {  // skills and equipment
    AddMemberFields(out, 0xdc, 6 * 12);
    AddMemberFields(out, 0x194, 0x1e0);
  } else if (group == "分组框12") {  // titles
    out.push_back({kTitles, 66 * 4});
    out.push_back({kLeaderIndex + 0x14, 4});
  } else if (group == "分组框13") {  // roster, leader and play time
    // Here kMembers is the size of a single run: one byte for each member, side by side.
    out.push_back({kMembership, kMembers});
    out.push_back({kLeaderIndex, 4});
    out.push_back({kLeaderObject, 4});
    for (uint32_t slot : leaderSlot_.values()) {
      out.push_back({slot + 0x17c, 4});
    }
    for (uint32_t a = 0; a < kMembers; ++a) {
      AddActorPosition(out, Actor(a));
    }
    out.push_back({kActorLeaderFlag, 4, kActorStride, kMembers});
    for (uint32_t index : leaderIndex_.values()) {
      // Needed when the leader's index is 5 or more; for 0 to 4 it repeats a run of the entry
      // above. Index 7 gives 0xC113A8 + 7 * 0x2288 = 0xC20560.
      out.push_back({kActorLeaderFlag + index * kActorStride, 4});
    }
    out.push_back({kPlayTime, 8});
  } else if (group == "分组框17") {  // affinities
    out.push_back({kAffinity, 20});
  } else if (group == "分组框5") {  // spirit-bead counters
    out.push_back({kBeads, 7});
  } else if (group == "分组框7") {  // battle units, quick operations, party-only values
    for (uint32_t base : battle_.values()) {
      // The offsets below count from this point, not from the start of the block. The highest run
      // ends at 0x2f0 + 52 = 0x324, well inside the 0x410 stride, so units do not run into each
      // other.
      const uint32_t units = base + 0x24c;
      out.push_back({units - 8, 1, kUnitStride, kUnits});
      out.push_back({units, 0x18, kUnitStride, kUnits});
      out.push_back({units + 0x44, 0x20, kUnitStride, kUnits});
      out.push_back({units + 0x29e, 26, kUnitStride, kUnits});
      out.push_back({units + 0x2f0, 52, kUnitStride, kUnits});
    }
    for (uint32_t base : actions_.values()) {
      out.push_back({base + 0x20, 8, kActionStride, kUnits});
    }
  } else if (group == "分组框9") {  // map objects, exits, elements, save points, mechanisms
    AddMapObjects(out, kOutdoorObjects);
    AddMapObjects(out, kIndoorObjects);
    addLeaderActors();
    out.push_back({kActorLayer, 4});
    // The count is large enough to reach the top of the 32-bit address space, so only the byte's
    // place within the stride decides. The shift needs 64 bits, as 2^32 does not fit in a
    // uint32_t.
    out.push_back({kMonsters, 1, kActorStride, (uint64_t{1} << 32) / kActorStride});
    out.push_back({kManualSave, 1});
  } else if (group == "分组框3" || group == "分组框4") {  // inventory, compendium, experience
    out.push_back({kCompendiumPointers, 8});
    out.push_back({kInventoryPointers, 8});
    // 0x1500 bytes are room for 448 entries of 12 bytes and end exactly at kCompendiumMove, so the
    // two areas adjoin without overlapping.
    out.push_back({kInventoryMove, 0x1500});
    out.push_back({kCompendiumMove, 126 * 4});
    // Counts of listed entries, and entries appended behind the end the game gave.
    {
      const auto [begin, end] = inventory_;
      out.push_back({begin, 12, 12, 1024});
      // Rounds down to whole entries. A list from 0x1000 to 0x1030 has 48 / 12 = 4 entries, so
      // appending starts at 0x1030; for an empty list both entries cover the same 1024 places.
      const uint32_t entries = (end - begin) / 12;
      out.push_back({begin + entries * 12, 12, 12, 1024});
    }
    {
      const auto [begin, end] = compendium_;
      out.push_back({begin, 4, 4, 1024});
      const uint32_t entries = (end - begin) / 4;
      out.push_back({begin + entries * 4, 4, 4, 1024});
    }
    addExperience();
    for (uint32_t base : battle_.values()) {
      out.push_back({base + 0x4ed0, 4, 4, 1024});  // the second level table
    }
  } else if (group == "分组框37") {  // story progress
    for (uint32_t story : story_.values()) {
      out.push_back({story + 0x04, 4, 0x18, 25});
    }
  } else if (group == "分组框35") {  // world-map destinations
    out.push_back({kWorldMap, 15 * 4});
  } else if (group == "分组框19" || group == "分组框27") {  // item table
    out.push_back({kItemTable, 501 * 0x320});
  } else if (group == "分组框22" || group == "分组框28") {  // skill table, id before the name
    // The base moves back by 0x1c but the size stays at 160 whole records, so the run also ends
    // 0x1c before kSkillTable + 160 * 0x2f8.
    out.push_back({kSkillTable - 0x1c, 160 * 0x2f8});
  } else if (group == "分组框18" || group == "分组框26") {  // enemy table
    out.push_back({kEnemyTable - 4, 131 * 0x354});
  } else if (group == "分组框29") {  // combined-attack table
    out.push_back({kComboTable, 10 * 0x27c});
  } else if (group == "分组框38") {  // wheel, switches, layout values, dialogue
    for (uint32_t wheel : wheel_.values()) {
      out.push_back({wheel + 0x6c, 20});
      out.push_back({wheel + 0x38, 4});
    }
    for (const Root& entry : wheelEntries_) {
      for (uint32_t value : entry.values()) {
        out.push_back({value + 0x38, 8});
      }
    }
    for (uint32_t base : battle_.values()) {
      // This word and the next are the same field of two battle units: counted from 0x24c, both
      // are at 0x3b0, in unit 0 and, 2 * 0x410 further on, in unit 2.
      out.push_back({base + 0x5fc, 4});
      out.push_back({base + 0xe1c, 4});
    }
    addElementValues();
    for (uint32_t music : music_.values()) {
      out.push_back({music + 0x6c, 8});
    }
    for (uint32_t effects : effects_.values()) {
      out.push_back({effects + 0xcc, 8});
    }
    out.push_back({kParty + 0x4f, 4});
    out.push_back({kLeaderIndex - 7, 1});
    out.push_back({kLeaderIndex + 8, 4});
    out.push_back({kBattle - 0x34, 2});  // snow, rain
    out.push_back({kRevive, 1});
    out.push_back({kIllusion, 1});
    out.push_back({kRoleConstants - 0x3c, 1});
    out.push_back({kMainMenuIcon, 1});
    out.push_back({kDialogueUi, 8});
    out.push_back({kDialogueUi + 0x24, 1});
    out.push_back({kDialogueUi + 0x50, 16});
    out.push_back({kDialogueUi + 0x74, 4});
    out.push_back({kDialogueUi + 0x110, 16});
    out.push_back({kDialogueUi + 0x238, 16});
    for (uint32_t minimap : minimap_.values()) {
      out.push_back({minimap + 0x34, 8});
      out.push_back({minimap + 0xfc, 4});
      out.push_back({minimap + 0x3c0, 16});
      out.push_back({minimap + 0x3e8, 4});
    }
    // The dialogue text, within the length the game gave for it (a text read from the game
    // is at most 64 KiB long), and its NUL.
    uint32_t length = 0;
    for (uint32_t value : dialogueLength_.values()) {
      // The cap also bounds a length that could not be read and came back as all ones. The
      // template argument is spelled out because the literal is an int and the types would not
      // deduce alike.
      length = std::max(length, std::min<uint32_t>(value, 0x10000));
    }
    for (uint32_t text : dialogueText_.values()) {
      // Current and kept text both get the longer of the two lengths: with 20 and 35, each address
      // allows 36 bytes.
      out.push_back({text, length + 1});
    }
  } else if (group == "分组框34" || group == "分组框1") {  // role constants, mini-games
    out.push_back({kRoleConstants, 4, 0x24, 24});
    for (uint32_t interface : interface_.values()) {
      out.push_back({interface + 0x54f4, 0x5518 - 0x54f4});
    }
    for (uint32_t base : battle_.values()) {
      out.push_back({base + 0x5d68, 4});  // the encounter switch
    }
  }
  return out;
}

}  // namespace vellmora::chaos
