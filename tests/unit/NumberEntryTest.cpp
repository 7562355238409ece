// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QString>
#include <cmath>
#include <limits>

#include "app/NumberEntry.h"

namespace vellmora {
namespace {

struct EntryCase {
  const char* text;
  int64_t integer;
};

class EnteredIntegerTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(EnteredIntegerTest, TypedTextBecomesTheNumberWritten) {
  EXPECT_EQ(EnteredInteger(QString::fromUtf8(GetParam().text)), GetParam().integer)
      << '"' << GetParam().text << '"';
}

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

INSTANTIATE_TEST_SUITE_P(
    Texts, EnteredIntegerTest,
    ::testing::Values(EntryCase{"150", 150}, EntryCase{"12.9", 12}, EntryCase{"-5.7", -5},
                      EntryCase{"-0.9", 0}, EntryCase{"+7", 7}, EntryCase{"  42", 42},
                      EntryCase{"42abc", 42}, EntryCase{"3.", 3}, EntryCase{".9", 0},
                      EntryCase{"1e5", 1}, EntryCase{"", 0}, EntryCase{"abc", 0}, EntryCase{"-", 0},
                      EntryCase{"--5", 0}, EntryCase{"精", 0}, EntryCase{"0910", 910},
                      EntryCase{"4294967295", 4294967295LL},
                      EntryCase{"99999999999999999999", kMax},
                      EntryCase{"-99999999999999999999", kMin},
                      // A number beyond the double range is still a number, saturated.
                      EntryCase{"1000000000000000000000000000000000000000000000000000000000000000"
                                "0000000000000000000000000000000000000000000000000000000000000000"
                                "0000000000000000000000000000000000000000000000000000000000000000"
                                "0000000000000000000000000000000000000000000000000000000000000000"
                                "0000000000000000000000000000000000000000000000000000000000000000",
                                kMax}));

TEST(LeadingNumberTest, KeepsTheFractionForFloatFields) {
  EXPECT_DOUBLE_EQ(LeadingNumber(u"12.75"), 12.75);
  EXPECT_DOUBLE_EQ(LeadingNumber(u"-0.5x"), -0.5);
  EXPECT_DOUBLE_EQ(LeadingNumber(u"x1"), 0.0);
}

// Numbers past the double range either way keep their sign: too large is infinite, too
// small to tell from zero is zero (never infinite).
TEST(LeadingNumberTest, NumbersPastTheDoubleRangeSaturateOrVanish) {
  const QString zeros(400, u'0');
  const QString tiny = QStringLiteral("0.") + zeros + QStringLiteral("1");
  struct RangeCase {
    QString text;
    double value;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const RangeCase cases[] = {{tiny, 0.0},
                             {QStringLiteral("-") + tiny, -0.0},
                             {QStringLiteral("0.") + QString(310, u'0') + QStringLiteral("1"),
                              1e-311},  // still a (subnormal) double
                             {QStringLiteral("1") + zeros, inf},
                             {QStringLiteral("-1") + zeros, -inf}};
  for (const RangeCase& c : cases) {
    const double value = LeadingNumber(c.text);
    EXPECT_EQ(value, c.value) << c.text.left(8).toStdString();
    EXPECT_EQ(std::signbit(value), std::signbit(c.value)) << c.text.left(8).toStdString();
  }
  EXPECT_EQ(EnteredInteger(tiny), 0);
}

TEST(TruncateToIntegerTest, NonFiniteValuesSaturateOrVanish) {
  EXPECT_EQ(TruncateToInteger(std::numeric_limits<double>::infinity()), kMax);
  EXPECT_EQ(TruncateToInteger(-std::numeric_limits<double>::infinity()), kMin);
  EXPECT_EQ(TruncateToInteger(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(TruncateToInteger(9223372036854775807.0), kMax);  // rounds up to 2^63
  EXPECT_EQ(TruncateToInteger(-9223372036854775808.0), kMin);
  // The low 32 bits of a saturated entry, as the 32-bit writer keeps them.
  EXPECT_EQ(static_cast<uint32_t>(TruncateToInteger(1e30)), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace vellmora
