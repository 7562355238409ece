// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FieldBatch.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <random>
#include <vector>

#include "core/TargetMemory.h"
#include "platform/fake/FakeProcessMemory.h"

namespace vellmora {
namespace {

constexpr int32_t kPid = 41;
// Two regions with unmapped memory between them and after them.
constexpr uint32_t kFirst = 0x20000;
constexpr uint32_t kSecond = 0x20200;
constexpr uint32_t kRegionSize = 0x100;

class FieldBatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::mt19937 random(5);
    for (uint32_t base : {kFirst, kSecond}) {
      fake_.MapRegion(kPid, base, kRegionSize);
      std::vector<std::byte> bytes(kRegionSize);
      for (std::byte& b : bytes) {
        b = static_cast<std::byte>(random());
      }
      ASSERT_TRUE(fake_.Poke(kPid, base, bytes));
    }
    fake_.ClearTransfers();
  }

  size_t transfers() const { return fake_.transfers().size(); }

  FakeProcessMemory fake_;
  TargetMemory memory_{fake_};
};

struct Stretch {
  uint32_t address;
  uint32_t size;
};

struct BatchCase {
  const char* what;
  std::vector<Stretch> stretches;
  std::vector<bool> readWhole;  // which stretches the game's memory lets be read
  size_t transfers;
};

TEST_F(FieldBatchTest, EveryFieldReadsAsItsOwnReaderWouldInOneTransferWherePossible) {
  const BatchCase cases[] = {
      {"all readable, in both regions",
       {{kFirst, 16}, {kFirst + 0x40, 8}, {kSecond + 0x10, 32}},
       {true, true, true},
       1},
      {"the second stretch runs past its region: the third comes with one transfer more",
       {{kFirst, 16}, {kFirst + 0xF8, 16}, {kSecond + 0x10, 32}},
       {true, false, true},
       2},
      {"the first stretch unmapped", {{kFirst - 0x40, 8}, {kFirst + 0x20, 8}}, {false, true}, 2},
      {"the last stretch unmapped", {{kFirst, 8}, {kSecond + kRegionSize, 8}}, {true, false}, 1},
      {"nothing added", {}, {}, 0},
  };
  for (const BatchCase& c : cases) {
    SCOPED_TRACE(c.what);
    FieldBatch batch(memory_, kPid);
    for (const Stretch& stretch : c.stretches) {
      batch.Add(stretch.address, stretch.size);
    }
    fake_.ClearTransfers();
    batch.Read();
    ASSERT_EQ(transfers(), c.transfers);

    // Every field around and across the stretches: from a stretch read whole it costs no
    // transfer, anywhere else exactly one, and it is what the plain reader gives.
    const auto held = [&](uint32_t address, uint32_t width) {
      for (size_t i = 0; i < c.stretches.size(); ++i) {
        const Stretch& s = c.stretches[i];
        if (c.readWhole[i] && address >= s.address && address + width <= s.address + s.size) {
          return true;
        }
      }
      return false;
    };
    const auto check = [&](uint32_t address, uint32_t width, auto fromBatch, auto fromMemory) {
      const size_t before = transfers();
      const auto value = fromBatch();
      EXPECT_EQ(transfers() - before, held(address, width) ? 0u : 1u) << std::hex << address;
      const auto expected = fromMemory();
      EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0)
          << std::hex << address << " width " << width;
    };
    for (uint32_t address = kFirst - 8; address < kSecond + 0x40; ++address) {
      check(
          address, 4, [&] { return batch.ReadInt32(address); },
          [&] { return memory_.ReadInt32(kPid, address); });
      check(
          address, 2, [&] { return batch.ReadInt16(address); },
          [&] { return memory_.ReadInt16(kPid, address); });
      check(
          address, 1, [&] { return batch.ReadByte(address); },
          [&] { return memory_.ReadByte(kPid, address); });
      check(
          address, 4, [&] { return batch.ReadFloat(address); },
          [&] { return memory_.ReadFloat(kPid, address); });
    }
  }
}

TEST_F(FieldBatchTest, StretchesAddedAfterAReadComeWithTheNextRead) {
  FieldBatch batch(memory_, kPid);
  batch.Add(kFirst, 4);
  batch.Read();
  // The second stretch's address comes from a field of the first, as a pointer does.
  const auto pointer = static_cast<uint32_t>(batch.ReadInt32(kFirst));
  const uint32_t target = kSecond + (pointer & 0x7F);
  batch.Add(target, 8);
  fake_.ClearTransfers();
  batch.Read();
  EXPECT_EQ(transfers(), 1u);
  EXPECT_EQ(fake_.transfers().front().ranges, 1u) << "only the new stretch is read again";
  EXPECT_EQ(batch.ReadInt32(kFirst), memory_.ReadInt32(kPid, kFirst));
  EXPECT_EQ(batch.ReadInt32(target + 4), memory_.ReadInt32(kPid, target + 4));
  EXPECT_EQ(transfers(), 3u) << "two fields from the batch, two from the plain reader";
}

}  // namespace
}  // namespace vellmora
