// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "core/Hex.h"

namespace vellmora {
namespace {

struct HexCase {
  const char* text;
  uint32_t value;
};

class HexToIntTest : public ::testing::TestWithParam<HexCase> {};

TEST_P(HexToIntTest, ConvertsLikeTheGameTablesExpect) {
  EXPECT_EQ(HexToInt(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Texts, HexToIntTest,
    ::testing::Values(HexCase{"5f4", 0x5f4}, HexCase{"0x5f4", 0x5f4}, HexCase{"", 0},
                      HexCase{"C0F160", 0xC0F160}, HexCase{"F7Adf4", 0xF7ADF4},
                      HexCase{"f7adf4", 0xF7ADF4}, HexCase{"21152C14", 0x21152C14},
                      // Only a lower-case prefix is recognised; "0X" gets a second one.
                      HexCase{"0X5f4", 0}, HexCase{"0x", 0}, HexCase{"xyz", 0}, HexCase{" 5f4", 0},
                      HexCase{"-5", 0},
                      // The number ends at the first non-digit.
                      HexCase{"1500zz", 0x1500}, HexCase{"FFFFFFFF", 0xFFFFFFFF},
                      // Longer texts keep the low 32 bits.
                      HexCase{"123456789", 0x23456789}));

TEST(FormatHexTest, UpperCaseWithoutPrefixOrLeadingZeros) {
  EXPECT_EQ(FormatHex(0xC0F160), "C0F160");
  EXPECT_EQ(FormatHex(0x5f4), "5F4");
  EXPECT_EQ(FormatHex(0), "0");
  EXPECT_EQ(FormatHex(0xFFFFFFFF), "FFFFFFFF");
  EXPECT_EQ(HexToInt(FormatHex(0x21152C14)), 0x21152C14u);
}

}  // namespace
}  // namespace vellmora
