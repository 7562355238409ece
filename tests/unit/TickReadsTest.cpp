// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/TickReads.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "core/FieldBatch.h"
#include "core/TargetMemory.h"
#include "platform/fake/FakeProcessMemory.h"

namespace vellmora {
namespace {

constexpr int32_t kPid = 41;
constexpr int32_t kOtherPid = 42;
constexpr uint32_t kRegion = 0x30000;
constexpr uint32_t kRegionSize = 0x400;
constexpr int kLockBeat = 500;
constexpr int kRefreshBeat = 1000;

class TickReadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int32_t pid : {kPid, kOtherPid}) {
      fake_.MapRegion(pid, kRegion, kRegionSize);
      for (uint32_t offset = 0; offset < kRegionSize; offset += 4) {
        Set(pid, kRegion + offset, static_cast<int32_t>(offset * 3 + static_cast<uint32_t>(pid)));
      }
    }
    fake_.ClearTransfers();
  }

  void Set(int32_t pid, uint32_t address, int32_t value) {
    ASSERT_TRUE(fake_.Poke(pid, address, std::as_bytes(std::span(&value, 1))));
  }
  size_t transfers() const { return fake_.transfers().size(); }

  // What a lock's tick reads: a field, a run of a record gathered, a field of another process.
  struct Seen {
    int32_t field = 0;
    int32_t gathered = 0;
    int32_t otherProcess = 0;
    auto operator<=>(const Seen&) const = default;
  };
  Seen TickOfALock() {
    FieldBatch batch(memory_, kPid);
    batch.Add(kRegion + 0x100, 0x20);
    batch.Add(kRegion + 0x200, 4);
    batch.Read();
    return {memory_.ReadInt32(kPid, kRegion + 0x10), batch.ReadInt32(kRegion + 0x10c),
            memory_.ReadInt32(kOtherPid, kRegion + 0x10)};
  }

  FakeProcessMemory fake_;
  TickReads tickReads_{fake_};
  TargetMemory memory_{tickReads_};
};

TEST_F(TickReadsTest, ABeatReadsWhatItsLastTickReadInOneTransferAndAnswersAsTheGameWould) {
  // The first beat reads as the ticks ask: three transfers.
  tickReads_.BeginBeat(kLockBeat);
  const Seen first = TickOfALock();
  tickReads_.EndBeat();
  EXPECT_EQ(transfers(), 3u);
  EXPECT_EQ(first, (Seen{0x30 + kPid, 0x10c * 3 + kPid, 0x30 + kOtherPid}));

  // The game changes between beats; the next beat takes the same reads ahead, one gathered
  // transfer for each process, and every answer is the game's value at that moment.
  Set(kPid, kRegion + 0x10, 7);
  Set(kPid, kRegion + 0x10c, 8);
  Set(kOtherPid, kRegion + 0x10, 9);
  fake_.ClearTransfers();
  tickReads_.BeginBeat(kLockBeat);
  EXPECT_EQ(transfers(), 2u);
  EXPECT_EQ(fake_.transfers()[0].ranges, 3u);
  EXPECT_EQ(TickOfALock(), (Seen{7, 8, 9}));
  EXPECT_EQ(transfers(), 2u) << "every read of the tick was answered from the beat's transfer";
  tickReads_.EndBeat();

  // Outside a beat (a click, a hotkey) every read goes to the game.
  fake_.ClearTransfers();
  EXPECT_EQ(TickOfALock(), (Seen{7, 8, 9}));
  EXPECT_EQ(transfers(), 3u);
}

TEST_F(TickReadsTest, WhatABeatWritesIsWhatItsLaterReadsSee) {
  tickReads_.BeginBeat(kLockBeat);
  TickOfALock();
  tickReads_.EndBeat();

  tickReads_.BeginBeat(kLockBeat);
  // An earlier lock of the beat writes a field inside the gathered run; later ones read it,
  // and a field across its edge, from the beat's transfer.
  ASSERT_TRUE(memory_.WriteInt32(kPid, kRegion + 0x108, 0x01020304));
  fake_.ClearTransfers();
  EXPECT_EQ(memory_.ReadInt32(kPid, kRegion + 0x108), 0x01020304);
  EXPECT_EQ(memory_.ReadInt16(kPid, kRegion + 0x10a), 0x0102);
  EXPECT_EQ(static_cast<uint32_t>(memory_.ReadInt32(kPid, kRegion + 0x10a)),
            (static_cast<uint32_t>(0x10c * 3 + kPid) << 16 | 0x0102));
  EXPECT_EQ(memory_.ReadInt32(kPid, kRegion + 0x10), 0x30 + kPid);
  EXPECT_EQ(transfers(), 0u);
  tickReads_.EndBeat();

  // A write that fails is never taken for what the game holds: the reads of what it overlaps
  // go to the game (and fail with it), the rest still come from the beat.
  tickReads_.BeginBeat(kLockBeat);
  fake_.DenyAccess(kPid);
  EXPECT_FALSE(memory_.WriteInt32(kPid, kRegion + 0x108, 55));
  EXPECT_EQ(memory_.ReadInt32(kPid, kRegion + 0x108), TargetMemory::kFailedInt);
  EXPECT_EQ(memory_.ReadInt32(kPid, kRegion + 0x10), 0x30 + kPid);
  tickReads_.EndBeat();
}

TEST_F(TickReadsTest, ALockWritesOnlyWhatTheGameNoLongerHolds) {
  constexpr uint32_t kLocked = kRegion + 0x40;
  const auto lockTick = [&](int32_t value) {
    tickReads_.BeginBeat(kLockBeat);
    const bool written = memory_.WriteInt32(kPid, kLocked, value);
    tickReads_.EndBeat();
    return written;
  };
  const auto read = [&] { return memory_.ReadInt32(kPid, kLocked); };
  // The first beat writes; the next one takes the written field ahead, finds the locked value
  // still there and sends nothing.
  ASSERT_TRUE(lockTick(500));
  EXPECT_EQ(fake_.WriteCount(), 1);
  fake_.ClearTransfers();
  ASSERT_TRUE(lockTick(500));
  EXPECT_EQ(fake_.WriteCount(), 0);
  EXPECT_EQ(read(), 500);

  // The game moves the field between beats: the next beat writes it back.
  Set(kPid, kLocked, 17);
  fake_.ClearTransfers();
  ASSERT_TRUE(lockTick(500));
  EXPECT_EQ(fake_.WriteCount(), 1);
  EXPECT_EQ(read(), 500);

  // An earlier timer of the beat writes the field otherwise: a later one's write of what the
  // game held at the beat's start is sent.
  fake_.ClearTransfers();
  tickReads_.BeginBeat(kLockBeat);
  ASSERT_TRUE(memory_.WriteInt32(kPid, kLocked, 600));
  ASSERT_TRUE(memory_.WriteInt32(kPid, kLocked, 500));
  tickReads_.EndBeat();
  EXPECT_EQ(fake_.WriteCount(), 2);
  EXPECT_EQ(read(), 500);

  // Outside a beat (a click, a hotkey) every write goes to the game; a write that only
  // partly lies in what was taken ahead too.
  fake_.ClearTransfers();
  ASSERT_TRUE(memory_.WriteInt32(kPid, kLocked, 500));
  EXPECT_EQ(fake_.WriteCount(), 1);
  fake_.ClearTransfers();
  tickReads_.BeginBeat(kLockBeat);
  const std::array<int32_t, 2> sameTwo{500, memory_.ReadInt32(kPid, kLocked + 4)};
  ASSERT_TRUE(memory_.WriteBytes(kPid, kLocked, std::as_bytes(std::span(sameTwo))));
  tickReads_.EndBeat();
  EXPECT_EQ(fake_.WriteCount(), 1);

  // A game that has ended is not answered from the beat before.
  fake_.RemoveProcess(kPid);
  EXPECT_FALSE(lockTick(500));
}

TEST_F(TickReadsTest, AReadThatFailsStillFailsAndIsNotTakenAhead) {
  constexpr uint32_t kUnmapped = kRegion + kRegionSize + 0x100;
  // Beat one: a read that fails, and one of memory that is gone before the next beat.
  tickReads_.BeginBeat(kLockBeat);
  EXPECT_EQ(memory_.ReadInt32(kPid, kUnmapped), TargetMemory::kFailedInt);
  EXPECT_NE(memory_.ReadInt32(kOtherPid, kRegion + 0x20), TargetMemory::kFailedInt);
  EXPECT_NE(memory_.ReadInt32(kPid, kRegion + 0x20), TargetMemory::kFailedInt);
  tickReads_.EndBeat();

  fake_.RemoveProcess(kOtherPid);
  fake_.ClearTransfers();
  tickReads_.BeginBeat(kLockBeat);
  // Taken ahead: the two reads that succeeded, one transfer for each process; the failed
  // read is not among them.
  ASSERT_EQ(transfers(), 2u);
  for (const FakeProcessMemory::Transfer& transfer : fake_.transfers()) {
    EXPECT_NE(transfer.address, kUnmapped);
  }
  EXPECT_EQ(memory_.ReadInt32(kPid, kUnmapped), TargetMemory::kFailedInt);
  EXPECT_EQ(memory_.ReadInt32(kOtherPid, kRegion + 0x20), TargetMemory::kFailedInt)
      << "a process gone is never answered from an earlier beat";
  EXPECT_EQ(memory_.ReadInt32(kPid, kRegion + 0x20), 0x60 + kPid);
  EXPECT_EQ(transfers(), 4u);
  tickReads_.EndBeat();
}

TEST_F(TickReadsTest, EachBeatTakesAheadOnlyWhatItReadItself) {
  tickReads_.BeginBeat(kLockBeat);
  memory_.ReadInt32(kPid, kRegion + 0x10);
  tickReads_.EndBeat();
  tickReads_.BeginBeat(kRefreshBeat);
  memory_.ReadInt32(kPid, kRegion + 0x300);
  tickReads_.EndBeat();

  const struct {
    int beat;
    uint32_t held;
    uint32_t notHeld;
  } cases[] = {{kLockBeat, kRegion + 0x10, kRegion + 0x300},
               {kRefreshBeat, kRegion + 0x300, kRegion + 0x10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.beat);
    fake_.ClearTransfers();
    tickReads_.BeginBeat(c.beat);
    ASSERT_EQ(transfers(), 1u);
    EXPECT_EQ(fake_.transfers()[0].address, c.held);
    memory_.ReadInt32(kPid, c.held);
    EXPECT_EQ(transfers(), 1u);
    memory_.ReadInt32(kPid, c.notHeld);
    EXPECT_EQ(transfers(), 2u);
    // A field only partly inside what was taken ahead is read from the game.
    memory_.ReadInt32(kPid, c.held + 2);
    EXPECT_EQ(transfers(), 3u);
    tickReads_.EndBeat();
  }
}

TEST_F(TickReadsTest, AWakeUpOfTwoBeatsTakesAheadWhatBothReadAndTheShorterAloneItsOwn) {
  // Every second wake-up of the locks' beat also ticks the refreshes.
  const auto wake = [&](std::vector<int> beats, bool refreshes) {
    tickReads_.BeginBeats(std::move(beats));
    memory_.ReadInt32(kPid, kRegion + 0x10);
    if (refreshes) {
      memory_.ReadInt32(kPid, kRegion + 0x300);
    }
    tickReads_.EndBeat();
  };
  wake({kLockBeat}, false);
  wake({kLockBeat, kRefreshBeat}, true);

  fake_.ClearTransfers();
  wake({kLockBeat, kRefreshBeat}, true);
  ASSERT_EQ(transfers(), 1u);
  EXPECT_EQ(fake_.transfers()[0].ranges, 2u);

  fake_.ClearTransfers();
  wake({kLockBeat}, false);
  ASSERT_EQ(transfers(), 1u);
  EXPECT_EQ(fake_.transfers()[0].ranges, 1u);
}

TEST_F(TickReadsTest, ABeatBegunInsideAnotherAddsToItsReads) {
  tickReads_.BeginBeat(kLockBeat);
  tickReads_.BeginBeat(kRefreshBeat);  // a tick that waits runs the event loop
  memory_.ReadInt32(kPid, kRegion + 0x10);
  tickReads_.EndBeat();
  memory_.ReadInt32(kPid, kRegion + 0x14);
  tickReads_.EndBeat();

  fake_.ClearTransfers();
  tickReads_.BeginBeat(kLockBeat);
  ASSERT_EQ(transfers(), 1u);
  EXPECT_EQ(fake_.transfers()[0].ranges, 2u);
  tickReads_.EndBeat();
}

}  // namespace
}  // namespace vellmora
