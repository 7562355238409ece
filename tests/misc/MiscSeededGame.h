// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A fake game seeded with what the miscellaneous pages reach: the interface object with the
// five-spirit wheel, its entries and the minimap, the battle data block, the volume blocks,
// the dialogue and its interface block, the role constants and the smaller switches. Written
// from the game's records, independently of the modifier's constants.

#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <string>

#include "tests/fixtures/FakeGame.h"
#include "tests/fixtures/FakePlatform.h"

namespace vellmora::test {

namespace seeded {
// Fixed addresses in the game's own image. Several of these hold pointers that Seed() aims at the
// heap objects below, so a test can check both the pointer and what it leads to.
inline constexpr uint32_t kRoleConst = 0x57CF90;
inline constexpr uint32_t kMainMenuIcon = 0x458993;
inline constexpr uint32_t kParty = 0xC0F160;
inline constexpr uint32_t kLeaderIndex = 0xC1C2FC;
inline constexpr uint32_t kRevive = 0xDE6CD8;
inline constexpr uint32_t kIllusion = 0xDE8B40;
inline constexpr uint32_t kDialogueUi = 0xF7ADF4;
inline constexpr uint32_t kDialogue = 0xF7B074;
inline constexpr uint32_t kInterfacePtr = 0xF7D718;
inline constexpr uint32_t kSfxVolume = 0x21AE348;
inline constexpr uint32_t kMusicVolume = 0x21152C14;
inline constexpr uint32_t kBattle = 0xC01CE8;

// Objects in the game's heap.
inline constexpr uint32_t kInterface = 0x3000000;
// These addresses are arbitrary but must not overlap and must stay inside the 0x20000 bytes that
// Seed() maps from kInterface, that is below 0x3020000.
inline constexpr uint32_t kWheel = 0x3008000;
inline constexpr uint32_t kEntryList = 0x3008100;
inline constexpr uint32_t kEntries = 0x3008200;  // six objects 0x40 apart
inline constexpr uint32_t kMinimapHandle = 0x3008400;
inline constexpr uint32_t kMinimap = 0x3008800;
inline constexpr uint32_t kBattleObject = 0x3009000;
inline constexpr uint32_t kBattleData = 0x300A000;
inline constexpr uint32_t kMusicHolder = 0x3010000;
inline constexpr uint32_t kMusic = 0x3010100;
inline constexpr uint32_t kSfx = 0x3010200;
inline constexpr uint32_t kDialogueText = 0x3010400;
inline constexpr uint32_t kDialogueTextRoom = 0x100;

// The charges are consecutive 32-bit values inside the wheel object itself: Charge(0) is 0x300806C
// and Charge(2) is 0x3008074.
inline constexpr uint32_t Charge(int e) {
  return kWheel + 0x6c + 4 * static_cast<uint32_t>(e);
}
inline constexpr uint32_t Entry(int k) {
  return kEntries + 0x40 * static_cast<uint32_t>(k);
}
// Records are 0x24 bytes apart, so record 3 starts at 0x57CFFC and runs over into the page at
// 0x57D000; Seed() maps two pages there for that reason.
inline constexpr uint32_t RoleConst(int k) {
  return kRoleConst + 0x24 * static_cast<uint32_t>(k);
}
// The battle values are offsets into the data block, reached in the game through kBattle, then the
// battle object's field at 0x10.
inline constexpr uint32_t kFirstCounter = kBattleData + 0x5fc;
inline constexpr uint32_t kThirdCounter = kBattleData + 0xe1c;
inline constexpr uint32_t kEncounter = kBattleData + 0x5D68;
inline constexpr uint32_t kElapsed = kLeaderIndex + 8;
}  // namespace seeded

// Builds a small memory image in the fake process and lets tests change and read it. Seed() maps
// the regions and links the pointers, and has to run before the setters and readers that use those
// regions. The object keeps only references, so the platform and the game must outlive it.
class MiscSeededGame {
 public:
  MiscSeededGame(FakePlatform& fakes, FakeGame& game) : fakes_(fakes), game_(game) {}

  void Seed() {
    using namespace seeded;
    const int32_t pid = game_.pid();
    FakeProcessMemory& memory = *fakes_.memory;
    memory.MapRegion(pid, 0x458000, 0x1000);
    memory.MapRegion(pid, 0x57C000, 0x2000);
    memory.MapRegion(pid, 0xC01000, 0x49000);  // battle pointer to the leader index
    memory.MapRegion(pid, 0xDE6000, 0x3000);
    memory.MapRegion(pid, 0xF7A000, 0x2000);
    memory.MapRegion(pid, 0x21AE000, 0x1000);
    memory.MapRegion(pid, 0x21152000, 0x1000);
    // One region holds all the heap objects, from the interface to the dialogue text.
    memory.MapRegion(pid, kInterface, 0x20000);
    game_.PokeU32(kBattle - 12, FakeGame::kLeaderSlotBase);

    Poke<uint32_t>(kInterfacePtr, kInterface);
    Poke<uint32_t>(kInterface + 0x4a8, kWheel);
    Poke<uint32_t>(kWheel + 0x24, kEntryList);
    // The list holds pointers, not the entries: slot 5, at 0x3008114, gets 0x3008340.
    for (int k = 0; k < 6; ++k) {
      Poke<uint32_t>(kEntryList + 4 * static_cast<uint32_t>(k), Entry(k));
    }
    // The minimap sits behind two pointers, unlike the wheel, which the interface points to
    // directly.
    Poke<uint32_t>(kInterface + 0x24, kMinimapHandle);
    Poke<uint32_t>(kMinimapHandle, kMinimap);
    Poke<uint32_t>(kBattle, kBattleObject);
    Poke<uint32_t>(kBattleObject + 0x10, kBattleData);
    // Music takes one more hop than sound effects: its global leads to a holder whose field at 0xc
    // points to the block.
    Poke<uint32_t>(kMusicVolume, kMusicHolder);
    Poke<uint32_t>(kMusicHolder + 0xc, kMusic);
    Poke<uint32_t>(kSfxVolume, kSfx);
    Poke<uint32_t>(kDialogue, kDialogueText);
  }

  // Changes only the mode value; the battle pointers from Seed() stay in place either way.
  void SetInBattle(bool inBattle) { game_.PokeU32(FakeGame::kGameModeAddr, inBattle ? 5 : 1); }

  // Puts a GBK text in the dialogue buffer, with the length the game reports for it.
  void SetDialogue(const std::string& gbk, int32_t reportedLength) {
    std::string text = gbk;
    text.push_back('\0');
    fakes_.memory->Poke(game_.pid(), seeded::kDialogueText,
                        std::as_bytes(std::span(text.data(), text.size())));
    // The length is stored apart from the text and not derived from it, so a test can make the two
    // disagree.
    Poke<int32_t>(seeded::kDialogue + 4, reportedLength);
  }
  // Returns exactly `count` raw bytes, including the terminator and what follows it: after "ab", a
  // count of 3 gives 'a', 'b' and a zero byte.
  std::string DialogueBytes(size_t count) const {
    std::string bytes(count, '\0');
    fakes_.memory->Peek(game_.pid(), seeded::kDialogueText,
                        std::as_writable_bytes(std::span(bytes.data(), bytes.size())));
    return bytes;
  }

  // T sets how many bytes are written, so callers name it explicitly; bit_cast requires it to be
  // trivially copyable.
  template <typename T>
  void Poke(uint32_t address, T value) {
    fakes_.memory->Poke(game_.pid(), address,
                        std::bit_cast<std::array<std::byte, sizeof(T)>>(value));
  }
  template <typename T>
  T Peek(uint32_t address) const {
    std::array<std::byte, sizeof(T)> bytes{};
    fakes_.memory->Peek(game_.pid(), address, bytes);
    return std::bit_cast<T>(bytes);
  }

 private:
  FakePlatform& fakes_;
  FakeGame& game_;
};

}  // namespace vellmora::test
