// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <climits>

#include "data/catalogues/CatalogueText.h"
#include "tests/catalogues/CatalogueTestSupport.h"

namespace vellmora {
namespace {

// Checks the three text helpers that turn catalogue bytes into rows, fields and ids, with each
// helper called directly on small literal inputs. Each helper has a case struct, a parameterised
// fixture, one test body and a table of cases. GoogleTest passes each table entry to the body
// through GetParam(), so a new edge case needs only a new entry. Columns count bytes of GBK text,
// from 1, and both ends of a range are included.
struct SplitCase {
  // Becomes the last part of the test name, so it must be unique within its table and hold only
  // ASCII letters, digits or underscores.
  const char* label;
  QByteArray text;
  int rowLimit;
  QList<QByteArray> lines;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it, a failure would show the parameter as a raw byte dump.
void PrintTo(const SplitCase& c, std::ostream* out) {
  *out << c.label;
}

class SplitCatalogueTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCatalogueTest, CutsAtCrLfUpToTheLimit) {
  EXPECT_EQ(SplitCatalogue(GetParam().text, GetParam().rowLimit), GetParam().lines);
}

// Rows past the limit are dropped, not joined to the last one: four rows with limit 2 give only
// "a" and "bb". An empty text still gives one empty row, while limit 0 gives none.
INSTANTIATE_TEST_SUITE_P(
    Texts, SplitCatalogueTest,
    ::testing::Values(SplitCase{"AllRows", "a\r\nbb\r\nccc", 3, {"a", "bb", "ccc"}},
                      SplitCase{"LimitDropsTheRest", "a\r\nbb\r\nccc\r\ndddd", 2, {"a", "bb"}},
                      SplitCase{"FewerRowsThanLimit", "a\r\nbb", 10, {"a", "bb"}},
                      // Only the pair ends a line; a lone LF or CR belongs to the line.
                      SplitCase{"LoneLfAndCrStay", "a\nb\r\nc\r", 5, {"a\nb", "c\r"}},
                      SplitCase{"CrCrLf", "a\r\r\nb", 5, {"a\r", "b"}},
                      SplitCase{"TrailingBreakGivesEmptyRow", "a\r\n", 5, {"a", ""}},
                      SplitCase{"EmptyRowsKept", "\r\n\r\n", 5, {"", "", ""}},
                      SplitCase{"EmptyTextIsOneEmptyRow", "", 3, {""}},
                      SplitCase{"ZeroLimit", "a\r\nb", 0, {}},
                      SplitCase{"LimitOne", "a\r\nb", 1, {"a"}}),
    [](const auto& info) { return std::string(info.param.label); });

struct FieldCase {
  const char* label;
  QByteArray line;
  int firstColumn;
  int lastColumn;
  // Strips spaces at both ends of the cut field; inner ones stay.
  bool trimmed;
  QByteArray field;
};

void PrintTo(const FieldCase& c, std::ostream* out) {
  *out << c.label;
}

class CatalogueFieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(CatalogueFieldTest, CutsByteColumns) {
  const FieldCase& c = GetParam();
  EXPECT_EQ(CatalogueField(c.line, c.firstColumn, c.lastColumn, c.trimmed), c.field);
}

// In ItemNameTrimmed the id and its padding fill columns 1 to 10, so the range 10 to 23 starts on
// the last space and trimming removes it. Columns outside the line add nothing, whether they lie
// before column 1 or past the end.
INSTANTIATE_TEST_SUITE_P(
    Lines, CatalogueFieldTest,
    ::testing::Values(
        FieldCase{"ItemNameTrimmed", "01001     " + Gbk("止血草"), 10, 23, true, Gbk("止血草")},
        FieldCase{"ColumnsAreInclusive", "1234567890", 3, 5, false, "345"},
        FieldCase{"LineShorterThanRange", "ab", 1, 10, false, "ab"},
        FieldCase{"PaddingKeptUntrimmed", Gbk("雷泽") + "    ", 1, 10, false, Gbk("雷泽") + "    "},
        FieldCase{"PaddingDroppedTrimmed", Gbk("雷泽") + "    ", 1, 10, true, Gbk("雷泽")},
        FieldCase{"InnerSpacesStay", "  a b  ", 1, 7, true, "a b"},
        FieldCase{"AllSpacesTrimToEmpty", "      ", 1, 6, true, ""},
        FieldCase{"RangePastTheLine", "abc", 5, 9, false, ""},
        FieldCase{"RangeFromTheLowestInt", "abcdef", INT_MIN, 3, false, "abc"},
        // Seven characters from column 11 run to column 24; the cut at 23 keeps the lead
        // byte of the seventh.
        FieldCase{"LongNameCutInsideCharacter", "00001     " + Gbk("一二三四五六七"), 10, 23, true,
                  Gbk("一二三四五六") + Gbk("七").left(1)},
        FieldCase{"LongNameCutOnCharacterEdge", "0001  " + Gbk("一二三四五六七"), 7, 18, true,
                  Gbk("一二三四五六")}),
    [](const auto& info) { return std::string(info.param.label); });

struct IdCase {
  const char* label;
  QByteArray line;
  int firstColumn;
  int lastColumn;
  // 0 stands both for a field without a leading number and for a real id of zero.
  int id;
};

void PrintTo(const IdCase& c, std::ostream* out) {
  *out << c.label;
}

class CatalogueIdTest : public ::testing::TestWithParam<IdCase> {};

TEST_P(CatalogueIdTest, ReadsTheDecimalNumber) {
  const IdCase& c = GetParam();
  EXPECT_EQ(CatalogueId(c.line, c.firstColumn, c.lastColumn), c.id);
}

// Leading spaces are skipped, then digits are read up to the first other byte, so "12 34" gives 12
// and a minus sign gives 0. WholeIntRange guards the column arithmetic: the width of INT_MIN to
// INT_MAX does not fit in an int.
INSTANTIATE_TEST_SUITE_P(
    Lines, CatalogueIdTest,
    ::testing::Values(IdCase{"LeadingZero", "0910  " + Gbk("无"), 1, 6, 910},
                      IdCase{"AllZeros", "00000     " + Gbk("无"), 1, 6, 0},
                      IdCase{"SpacesOnly", "      " + Gbk("无"), 1, 6, 0},
                      IdCase{"SpacesBeforeNumber", "   42 ", 1, 6, 42},
                      IdCase{"NoDigits", "abcdef", 1, 6, 0}, IdCase{"EmptyLine", "", 1, 6, 0},
                      IdCase{"RangePastTheLine", "123", 5, 8, 0},
                      // The compendium's field runs into the first byte of a name at column 8.
                      IdCase{"EndsAtNameLeadByte", "101    " + Gbk("野狼"), 1, 8, 101},
                      IdCase{"FourDigitsBeforeSpaces", "1001    " + Gbk("竹林狼王"), 1, 8, 1001},
                      IdCase{"DigitsPastTheFieldIgnored", "1234567", 1, 4, 1234},
                      IdCase{"EndsAtSpace", "12 34", 1, 5, 12}, IdCase{"NoSign", "-5", 1, 2, 0},
                      IdCase{"NineDigitModel", "110101000     " + Gbk("竹枪"), 1, 10, 110101000},
                      IdCase{"SaturatesPastIntRange", "99999999999", 1, 11, INT_MAX},
                      IdCase{"WholeIntRange", "42 ", INT_MIN, INT_MAX, 42}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace vellmora
