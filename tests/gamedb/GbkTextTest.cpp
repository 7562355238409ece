// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QString>
#include <algorithm>

#include "gamedb/GameDbShared.h"

namespace vellmora::gamedb {
namespace {

const QString kLoneHighSurrogate(QChar(0xD83D));

struct CutCase {
  const char* label;
  QString text;
  int maxBytes;
  QString cut;
};

void PrintTo(const CutCase& c, std::ostream* out) {
  *out << c.label;
}

class CutToGbkBytesTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutToGbkBytesTest, KeepsTheLongestPrefixThatFits) {
  const CutCase& c = GetParam();
  const QString cut = CutToGbkBytes(c.text, c.maxBytes);
  EXPECT_EQ(cut, c.cut);
  EXPECT_LE(GbkLength(cut), std::max(c.maxBytes, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CutToGbkBytesTest,
    ::testing::Values(
        CutCase{"FitsWhole", QStringLiteral("沐川ab"), 6, QStringLiteral("沐川ab")},
        CutCase{"NeverHalfACharacter", QStringLiteral("沐川"), 3, QStringLiteral("沐")},
        CutCase{"AsciiByteByByte", QStringLiteral("abc沐"), 4, QStringLiteral("abc")},
        CutCase{"NoRoom", QStringLiteral("沐"), 1, QString()},
        CutCase{"NegativeLimit", QStringLiteral("a"), -1, QString()},
        // Each half pair is a replacement byte once another unit follows it, and nothing at
        // the end of the text: three halves take two bytes, four take three.
        CutCase{"HalfPairsMeasuredInPlace", QString(4, QChar(0xDADA)), 2,
                QString(3, QChar(0xDADA))},
        // A half pair is a unit of its own; the whole pair after it stays whole.
        CutCase{"PairAfterAHalfStaysWhole", QString(QChar(0xD83D)) + QString::fromUtf8("😀") + "a",
                1, QString(QChar(0xD83D))}),
    [](const auto& info) { return std::string(info.param.label); });

// The table editors measure many texts with one encoder: half a surrogate pair at the end of
// one text must not be carried into the next one's size.
TEST(GbkLengthTest, ATextEndingInHalfAPairLeavesNothingBehind) {
  const int alone = GbkLength(QStringLiteral("A"));
  ASSERT_EQ(alone, 1);
  for (const QString& text : {QStringLiteral("ab") + kLoneHighSurrogate, kLoneHighSurrogate}) {
    GbkLength(text);
    EXPECT_EQ(GbkLength(QStringLiteral("A")), alone);
    EXPECT_EQ(CutToGbkBytes(QStringLiteral("沐川"), 2), QStringLiteral("沐"));
  }
}

// Names and descriptions lose the spaces at their ends, and nothing else: the game's own
// full-width spaces and line breaks stay.
TEST(TrimSpacesTest, TakesOnlyPlainSpacesFromTheEnds) {
  const struct {
    QString text;
    QString expected;
  } cases[] = {
      {QStringLiteral("  沐川  "), QStringLiteral("沐川")},
      {QStringLiteral("　沐川　"), QStringLiteral("　沐川　")},
      {QStringLiteral("\n第一行\n"), QStringLiteral("\n第一行\n")},
      {QStringLiteral(" \t a b \t "), QStringLiteral("\t a b \t")},
      {QStringLiteral("   "), QString()},
      {QString(), QString()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TrimSpaces(c.text), c.expected) << c.text.toStdString();
  }
}

}  // namespace
}  // namespace vellmora::gamedb
