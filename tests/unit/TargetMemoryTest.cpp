// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/Session.h"
#include "core/TargetMemory.h"
#include "platform/fake/FakeProcessMemory.h"

namespace vellmora {
namespace {

constexpr int32_t kPid = 77;
constexpr uint32_t kBase = 0x10000;

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  return std::vector<uint8_t>(values.begin(), values.end());
}

class TargetMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override { fake_.MapRegion(kPid, kBase, 0x1000); }

  void Seed(uint32_t address, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(fake_.Poke(kPid, address, std::as_bytes(std::span(bytes))));
  }
  std::vector<uint8_t> Peek(uint32_t address, size_t size) {
    std::vector<uint8_t> bytes(size);
    EXPECT_TRUE(fake_.Peek(kPid, address, std::as_writable_bytes(std::span(bytes))));
    return bytes;
  }

  FakeProcessMemory fake_;
  TargetMemory memory_{fake_};
};

TEST_F(TargetMemoryTest, ReadersInterpretLittleEndianBytes) {
  Seed(kBase, Bytes({0x78, 0x56, 0x34, 0x12}));
  EXPECT_EQ(memory_.ReadInt32(kPid, kBase), 0x12345678);
  Seed(kBase, Bytes({0xFE, 0xFF}));
  EXPECT_EQ(memory_.ReadInt16(kPid, kBase), -2);  // sign-extended when widened
  EXPECT_EQ(int32_t{memory_.ReadInt16(kPid, kBase)}, -2);
  Seed(kBase, Bytes({0xFF}));
  EXPECT_EQ(memory_.ReadByte(kPid, kBase), 255);
  Seed(kBase, Bytes({0x00, 0x00, 0xC0, 0x3F}));
  EXPECT_EQ(memory_.ReadFloat(kPid, kBase), 1.5f);
  double seconds = 3723.25;
  ASSERT_TRUE(fake_.Poke(kPid, kBase, std::as_bytes(std::span(&seconds, 1))));
  EXPECT_EQ(memory_.ReadDouble(kPid, kBase), 3723.25);
  Seed(kBase, Bytes({0x10, 0x00, 0x00, 0x90}));
  EXPECT_EQ(memory_.ReadPointer(kPid, kBase), 0x90000010u);  // high addresses stay unsigned
}

// A flag switches between 0 and 1 whatever else it held, and only its own width changes.
TEST_F(TargetMemoryTest, FlippingAFlagWritesOneOverZeroAndZeroOverAnythingElse) {
  const struct {
    std::vector<uint8_t> before;
    int32_t word;
    std::vector<uint8_t> wordAfter;
    uint8_t byte;
    std::vector<uint8_t> byteAfter;
  } cases[] = {
      {{0, 0, 0, 0, 0xAA}, 1, {1, 0, 0, 0, 0xAA}, 1, {1, 0, 0, 0, 0xAA}},
      {{1, 0, 0, 0, 0xAA}, 0, {0, 0, 0, 0, 0xAA}, 0, {0, 0, 0, 0, 0xAA}},
      {{7, 0, 0, 9, 0xAA}, 0, {0, 0, 0, 0, 0xAA}, 0, {0, 0, 0, 9, 0xAA}},
      {{0, 0, 0, 9, 0xAA}, 0, {0, 0, 0, 0, 0xAA}, 1, {1, 0, 0, 9, 0xAA}},
  };
  for (const auto& c : cases) {
    Seed(kBase, c.before);
    EXPECT_EQ(memory_.FlipInt32(kPid, kBase), c.word);
    EXPECT_EQ(Peek(kBase, 5), c.wordAfter);
    Seed(kBase, c.before);
    EXPECT_EQ(memory_.FlipByte(kPid, kBase), c.byte);
    EXPECT_EQ(Peek(kBase, 5), c.byteAfter);
  }
}

TEST_F(TargetMemoryTest, EachTypedTransferMovesExactlyTheFieldWidth) {
  fake_.ClearTransfers();
  memory_.ReadInt32(kPid, kBase);
  memory_.ReadInt16(kPid, kBase);
  memory_.ReadByte(kPid, kBase);
  memory_.ReadFloat(kPid, kBase);
  memory_.ReadDouble(kPid, kBase);
  memory_.WriteInt32(kPid, kBase, 1);
  memory_.WriteInt16(kPid, kBase, 1);
  memory_.WriteByte(kPid, kBase, 1);
  memory_.WriteFloat(kPid, kBase, 1);
  memory_.WriteDouble(kPid, kBase, 1);
  std::vector<size_t> sizes;
  for (const auto& transfer : fake_.transfers()) {
    sizes.push_back(transfer.size);
  }
  EXPECT_EQ(sizes, (std::vector<size_t>{4, 2, 1, 4, 8, 4, 2, 1, 4, 8}));
}

TEST_F(TargetMemoryTest, FailedReadsGiveTheFixedFailureValues) {
  for (const int32_t pid : {kPid, 9999}) {  // unmapped address, then a process that is gone
    const uint32_t address = pid == kPid ? 0x500000 : kBase;
    EXPECT_EQ(memory_.ReadInt32(pid, address), -1);
    EXPECT_EQ(memory_.ReadPointer(pid, address), 0xFFFFFFFFu);
    EXPECT_EQ(memory_.ReadInt16(pid, address), -1);
    EXPECT_EQ(memory_.ReadByte(pid, address), 0);
    EXPECT_EQ(memory_.ReadFloat(pid, address), -1.0f);
    EXPECT_EQ(memory_.ReadDouble(pid, address), -1.0);
    EXPECT_EQ(memory_.ReadTextToRegionEnd(pid, address), QString());
    EXPECT_FALSE(memory_.WriteInt32(pid, address, 1));
    EXPECT_FALSE(memory_.WriteText(pid, address, QStringLiteral("a")));
  }
  // A value that straddles the region's end is not read at all.
  EXPECT_EQ(memory_.ReadInt32(kPid, kBase + 0xFFE), -1);
  // Nor one that would run past the top of the 32-bit address space.
  fake_.MapRegion(kPid, 0xFFFFF000, 0x1000);
  EXPECT_EQ(memory_.ReadInt32(kPid, 0xFFFFFFFE), -1);
  EXPECT_EQ(memory_.ReadInt32(kPid, 0xFFFFFFFC), 0);
}

TEST_F(TargetMemoryTest, WritersKeepTheLowBitsOfWideValues) {
  memory_.WriteInt16(kPid, kBase, 70000);
  EXPECT_EQ(Peek(kBase, 2), Bytes({0x70, 0x11}));
  memory_.WriteByte(kPid, kBase + 4, 256);
  EXPECT_EQ(Peek(kBase + 4, 1), Bytes({0x00}));
  memory_.WriteInt32(kPid, kBase + 8, 0x1'2345'6789LL);
  EXPECT_EQ(Peek(kBase + 8, 4), Bytes({0x89, 0x67, 0x45, 0x23}));
  memory_.WriteInt32(kPid, kBase + 12, -2);
  EXPECT_EQ(Peek(kBase + 12, 4), Bytes({0xFE, 0xFF, 0xFF, 0xFF}));
  memory_.WriteDouble(kPid, kBase + 16, 0.5);
  EXPECT_EQ(memory_.ReadDouble(kPid, kBase + 16), 0.5);
  EXPECT_EQ(Peek(kBase + 24, 1), Bytes({0x00}));  // nothing past the field
}

TEST_F(TargetMemoryTest, WriteTextAddsOneNulAndEncodesGbk) {
  Seed(kBase, Bytes({0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}));
  EXPECT_TRUE(memory_.WriteText(kPid, kBase, QStringLiteral("abc")));
  EXPECT_EQ(Peek(kBase, 5), Bytes({0x61, 0x62, 0x63, 0x00, 0xAA}));
  EXPECT_TRUE(memory_.WriteText(kPid, kBase, QStringLiteral("沐川")));
  EXPECT_EQ(Peek(kBase, 5), Bytes({0xE3, 0xE5, 0xB4, 0xA8, 0x00}));
  EXPECT_EQ(memory_.ReadTextToRegionEnd(kPid, kBase), QStringLiteral("沐川"));
}

TEST_F(TargetMemoryTest, TextEndsAtNulOrAtTheRegionEnd) {
  Seed(kBase, Bytes({0x00, 0x41}));
  EXPECT_EQ(memory_.ReadTextToRegionEnd(kPid, kBase), QString());

  // A text that fills its region to the end without a NUL, across chunk boundaries.
  fake_.MapRegion(kPid, 0x20000, 1000);
  std::vector<uint8_t> letters(1000, 'x');
  Seed(0x20000, letters);
  EXPECT_EQ(memory_.ReadTextToRegionEnd(kPid, 0x20000 + 10), QString(990, QLatin1Char('x')));

  // A text that runs over a page boundary into the next page of the same region.
  fake_.MapRegion(kPid, 0x30000, 0x2000);
  std::vector<uint8_t> long_text(300, 'y');
  long_text.push_back(0);
  Seed(0x30000 + 0xF00, long_text);
  EXPECT_EQ(memory_.ReadTextToRegionEnd(kPid, 0x30000 + 0xF00), QString(300, QLatin1Char('y')));
}

// Under Wine the game's data lies in several mappings side by side (file-backed, then
// zero-filled): a text goes on into the next one and ends where readable memory ends.
TEST_F(TargetMemoryTest, TextRunsOnIntoTheRegionThatFollowsDirectly) {
  const struct {
    const char* what;
    uint32_t secondBase;  // right after the first region, on a page boundary or not
    std::vector<uint8_t> second;
    QString expected;
  } cases[] = {
      {"ended in the next region", 0x41000, Bytes({'e', 'f', 0, 'g'}), QStringLiteral("abcdef")},
      {"next region not on a page boundary", 0x40800, Bytes({'e', 0}), QStringLiteral("abcde")},
      {"no NUL before readable memory ends", 0x41000, Bytes({'e', 'f'}), QStringLiteral("abcdef")},
      {"a gap after the first region", 0x42000, Bytes({'e', 0}), QStringLiteral("abcd")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeProcessMemory fake;
    TargetMemory memory(fake);
    const uint32_t firstSize = c.secondBase == 0x42000 ? 0x1000 : c.secondBase - 0x40000;
    fake.MapRegion(kPid, 0x40000, firstSize);
    fake.MapRegion(kPid, c.secondBase, static_cast<uint32_t>(c.second.size()));
    const std::vector<uint8_t> first = Bytes({'a', 'b', 'c', 'd'});
    ASSERT_TRUE(fake.Poke(kPid, 0x40000 + firstSize - 4, std::as_bytes(std::span(first))));
    ASSERT_TRUE(fake.Poke(kPid, c.secondBase, std::as_bytes(std::span(c.second))));
    EXPECT_EQ(memory.ReadTextToRegionEnd(kPid, 0x40000 + firstSize - 4), c.expected);
  }
}

TEST_F(TargetMemoryTest, HugeRegionWithoutNulIsReadInBoundedChunks) {
  constexpr uint32_t kHuge = 16u << 20;
  fake_.MapRegion(kPid, 0x40000000, kHuge);
  std::vector<uint8_t> page(4096, 'z');
  for (uint32_t offset = 0; offset < 2 * TargetMemory::kMaxTextBytes; offset += 4096) {
    Seed(0x40000000 + offset, page);
  }
  fake_.ClearTransfers();
  const QByteArray text = memory_.ReadBytesToRegionEnd(kPid, 0x40000000);
  EXPECT_EQ(text.size(), static_cast<qsizetype>(TargetMemory::kMaxTextBytes));
  for (const auto& transfer : fake_.transfers()) {
    EXPECT_LE(transfer.size, 4096u);
  }
}

TEST(TargetMemoryOwnProcessTest, ProcessMinusOneIsTheToolItself) {
  FakeProcessMemory fake;
  TargetMemory memory(fake);
  fake.MapRegion(kOwnProcess, 0x8000, 0x100);
  EXPECT_TRUE(memory.WriteInt32(kOwnProcess, 0x8000, 1234));
  EXPECT_EQ(memory.ReadInt32(kOwnProcess, 0x8000), 1234);
  EXPECT_EQ(memory.ReadInt32(kPid, 0x8000), -1);
}

TEST(IsInBattleTest, OnlyGameModeFiveAtTheResolvedModeWordIsABattle) {
  constexpr uint32_t kGameModeAddr = 0xF7D71C;
  FakeProcessMemory fake;
  TargetMemory memory(fake);
  Session session;
  session.TargetPid = kPid;
  EXPECT_FALSE(IsInBattle(memory, session));  // not attached: the read fails
  fake.MapRegion(kPid, 0xF7D000, 0x1000);
  memory.WriteInt32(kPid, kGameModeAddr, 5);
  // The address table is not resolved yet (a game of another version): its row is 0, so
  // the game's mode word is not read at all.
  EXPECT_FALSE(IsInBattle(memory, session));
  session.addresses.GameModeAddr = kGameModeAddr;
  EXPECT_TRUE(IsInBattle(memory, session));
  memory.WriteInt32(kPid, kGameModeAddr, 0x105);
  EXPECT_FALSE(IsInBattle(memory, session));
}

TEST(TargetMemoryAccessTest, RefusedAccessIsToldApartFromAMissingAddress) {
  FakeProcessMemory fake;
  TargetMemory memory(fake);
  fake.MapRegion(kPid, 0x604000, 0x1000);
  EXPECT_FALSE(memory.IsAccessDenied(kPid, 0x604268));
  EXPECT_FALSE(memory.IsAccessDenied(kPid, 0x900000));
  fake.DenyAccess(kPid);
  EXPECT_TRUE(memory.IsAccessDenied(kPid, 0x604268));
  EXPECT_EQ(memory.ReadTextToRegionEnd(kPid, 0x604268), QString());
}

}  // namespace
}  // namespace vellmora
