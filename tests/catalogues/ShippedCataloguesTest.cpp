// SPDX-License-Identifier: GPL-3.0-or-later
// Checks the catalogue texts built into the program: their shape (rows, line breaks,
// columns, encoding) and the content other parts of the tool and the game stand-in
// rely on.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cstring>

#include "data/catalogues/Catalogues.h"
#include "tests/catalogues/CatalogueTestSupport.h"

using namespace Qt::StringLiterals;

namespace vellmora {
namespace {

// A row's whole shape as a pattern over its bytes (read as Latin-1, so a GBK byte is one
// character): the id text, its padding and, where "NAME" stands, a name of GBK
// double-byte characters starting at the column the loader cuts from.
struct RowFormat {
  Catalogue which;
  const char* pattern;
  int lastColumn;  // no row reaches past it, so no name is cut
};

const RowFormat kRowFormats[] = {
    {Catalogue::Items, "^\\d{5} {5}NAME$", 23},
    // The model number, then spaces up to column 14.
    {Catalogue::ItemParams, "^(?=.{13} [^ ])\\d{1,9} +NAME$", 23},
    {Catalogue::Skills, "^\\d{4}  NAME$", 18},
    {Catalogue::SkillParams, "^\\d{4}  NAME$", 18},
    {Catalogue::Enemies, "^(?=.{10} [^ ])\\d{7,9} +NAME$", 110},
    {Catalogue::MainStory, "^(?=.{10} [^ ])(000000|[1-9]\\d{4,5}) +NAME$", 59},
    {Catalogue::SideStories, "^[1-9]NAME$", 51},
    {Catalogue::Places, "^(?=.{8}$)NAME *$", 8},
    // Three-digit ids put the name at column 8, four-digit ids at column 9.
    {Catalogue::Compendium, "^([1-9]\\d{2}|[1-9]\\d{3}) {4}NAME$", 107},
};

void PrintTo(const RowFormat& format, std::ostream* out) {
  *out << CatalogueLabel(format.which);
}

class ShippedTextTest : public ::testing::TestWithParam<RowFormat> {
 protected:
  const CatalogueLayout& layout() const { return LayoutOf(GetParam().which); }
  QByteArray text() const { return CatalogueText(GetParam().which); }
  QList<QByteArray> lines() const { return SplitCatalogue(text(), layout().rowLimit); }
};

TEST_P(ShippedTextTest, HasExactlyItsRowsWithCrLfBetweenThem) {
  const QByteArray shipped = text();
  const int rows = layout().rowLimit;
  ASSERT_FALSE(shipped.isEmpty()) << "not built into the program";
  EXPECT_EQ(shipped.count("\r\n"), rows - 1);
  EXPECT_EQ(shipped.count('\n'), rows - 1) << "a line break without CR";
  EXPECT_EQ(shipped.count('\r'), rows - 1) << "a CR without line break";
  EXPECT_FALSE(shipped.endsWith('\n')) << "the last line has a break";
  EXPECT_EQ(SplitCatalogue(shipped, rows + 50).size(), rows) << "rows past the limit";
}

QRegularExpression RowPattern(const char* pattern) {
  const QString gbkName = u"(?<name>(?:[\\x{81}-\\x{FE}][\\x{40}-\\x{7E}\\x{80}-\\x{FE}])+)"_s;
  return QRegularExpression(QString::fromLatin1(pattern).replace(u"NAME"_s, gbkName));
}

TEST_P(ShippedTextTest, EveryRowHasItsColumnsAndFitsItsNameRange) {
  const QRegularExpression format = RowPattern(GetParam().pattern);
  ASSERT_TRUE(format.isValid()) << format.errorString().toStdString();
  const QList<QByteArray> rows = lines();
  for (qsizetype r = 0; r < rows.size(); ++r) {
    const QByteArray& line = rows[r];
    SCOPED_TRACE(testing::Message() << "row " << r);
    EXPECT_LE(line.size(), GetParam().lastColumn);
    const QRegularExpressionMatch match = format.match(QString::fromLatin1(line));
    ASSERT_TRUE(match.hasMatch()) << testing::PrintToString(line);
    // The loader's cut holds the whole name and nothing else.
    const QByteArray cut = CatalogueField(line, layout().name.first, layout().name.last, true);
    EXPECT_EQ(cut, match.captured(u"name").toLatin1());
  }
}

TEST_P(ShippedTextTest, EveryLineIsGbkOfChineseCharacters) {
  QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
  QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
  const QList<QByteArray> rows = lines();
  for (qsizetype r = 0; r < rows.size(); ++r) {
    SCOPED_TRACE(testing::Message() << "row " << r);
    const QString decoded = decoder.decode(rows[r]);
    EXPECT_EQ(QByteArray(encoder.encode(decoded)), rows[r]) << "does not survive GBK";
    const QString name =
        decoder.decode(CatalogueField(rows[r], layout().name.first, layout().name.last, true));
    for (QChar c : name) {
      EXPECT_TRUE(c.unicode() >= 0x4E00 && c.unicode() <= 0x9FA5)
          << "U+" << std::hex << int{c.unicode()} << " in " << name.toStdString();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Catalogues, ShippedTextTest, ::testing::ValuesIn(kRowFormats),
                         [](const auto& info) { return CatalogueLabel(info.param.which); });

TEST(ShippedTextTest, FormatTableCoversEveryCatalogue) {
  ASSERT_EQ(std::size(kRowFormats), kCatalogueCount);
  for (std::size_t i = 0; i < kCatalogueCount; ++i) {
    EXPECT_EQ(kRowFormats[i].which, kAllCatalogues[i]);
  }
}

// Known rows, cut by the loader and by the field functions on the kept line.
struct KnownRow {
  Catalogue which;
  int row;
  int id;
  const char* name;  // UTF-8; the places keep their padding
};

void PrintTo(const KnownRow& known, std::ostream* out) {
  *out << CatalogueLabel(known.which) << " row " << known.row;
}

class ShippedRowTest : public ::testing::TestWithParam<KnownRow> {
 protected:
  const Catalogues catalogues_;
};

TEST_P(ShippedRowTest, IdAndNameOfRow) {
  const KnownRow& known = GetParam();
  const CatalogueLayout& layout = LayoutOf(known.which);
  EXPECT_EQ(catalogues_.Id(known.which, known.row), known.id);
  EXPECT_EQ(catalogues_.Name(known.which, known.row), QString::fromUtf8(known.name));

  const QByteArray line = catalogues_.CatalogueLines(known.which).value(known.row);
  if (layout.id.present()) {
    EXPECT_EQ(CatalogueId(line, layout.id.first, layout.id.last), known.id);
  }
  EXPECT_EQ(CatalogueField(line, layout.name.first, layout.name.last, layout.nameTrimmed),
            Gbk(known.name));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ShippedRowTest,
    ::testing::Values(KnownRow{Catalogue::Items, 0, 1001, "止血草"},  // written "01001"
                      KnownRow{Catalogue::Items, 115, 12001, "狼牙"},
                      KnownRow{Catalogue::Items, 377, 11101, "竹枪"},
                      KnownRow{Catalogue::Items, 500, 6040, "岚汐羽扇"},
                      KnownRow{Catalogue::Items, 501, 0, "无"},
                      KnownRow{Catalogue::ItemParams, 0, 10001000, "止血草"},
                      KnownRow{Catalogue::ItemParams, 377, 110101000, "竹枪"},
                      KnownRow{Catalogue::ItemParams, 500, 60040000, "岚汐羽扇"},
                      KnownRow{Catalogue::Skills, 0, 1001, "冰心诀"},
                      KnownRow{Catalogue::Skills, 149, 9001, "双龙出海"},
                      KnownRow{Catalogue::Skills, 159, 0, "无"},
                      KnownRow{Catalogue::SkillParams, 99, 5020, "后土神威"},
                      KnownRow{Catalogue::SkillParams, 159, 0, "无"},
                      KnownRow{Catalogue::Enemies, 0, 3223601, "沐川"},
                      KnownRow{Catalogue::Enemies, 4, 3289137, "墨崖"},
                      KnownRow{Catalogue::Enemies, 5, 825241709, "野狼"},
                      KnownRow{Catalogue::Enemies, 11, 3223650, "竹林狼王"},
                      KnownRow{Catalogue::Enemies, 130, 3551842, "玄冥魔君"},
                      KnownRow{Catalogue::MainStory, 0, 0, "序章"},
                      KnownRow{Catalogue::MainStory, 1, 10100, "沐川梦中惊醒"},
                      KnownRow{Catalogue::MainStory, 101, 100800, "墨崖守夜"},
                      KnownRow{Catalogue::MainStory, 153, 151000, "终章"},
                      KnownRow{Catalogue::SideStories, 0, 1, "苏棠之约"},
                      KnownRow{Catalogue::SideStories, 1, 1, "芷萝之约"},
                      KnownRow{Catalogue::SideStories, 20, 9, "降妖谱收集"},
                      KnownRow{Catalogue::Places, 0, 0, "青岚镇  "},
                      KnownRow{Catalogue::Places, 8, 0, "雷泽    "},
                      KnownRow{Catalogue::Places, 11, 0, "黄沙古城"},
                      KnownRow{Catalogue::Compendium, 0, 101, "野狼"},
                      KnownRow{Catalogue::Compendium, 6, 1001, "竹林狼王"},
                      KnownRow{Catalogue::Compendium, 125, 1026, "玄冥魔君"}),
    [](const auto& info) {
      return CatalogueLabel(info.param.which) + "Row" + std::to_string(info.param.row);
    });

class ShippedCataloguesTest : public ::testing::Test {
 protected:
  const Catalogues catalogues_;
};

TEST_F(ShippedCataloguesTest, EmptyItemAndSkillRowsComeLast) {
  EXPECT_EQ(catalogues_.CatalogueLines(Catalogue::Items).last(), "00000     " + Gbk("无"));
  EXPECT_EQ(catalogues_.CatalogueLines(Catalogue::Skills).last(), "0000  " + Gbk("无"));
  EXPECT_EQ(catalogues_.CatalogueLines(Catalogue::SkillParams).last(), "0000  " + Gbk("无"));
}

TEST_F(ShippedCataloguesTest, IdsAndNamesAreUnique) {
  for (Catalogue which : {Catalogue::Items, Catalogue::ItemParams, Catalogue::Skills,
                          Catalogue::Enemies, Catalogue::Compendium}) {
    const QList<int>& ids = catalogues_.Ids(which);
    EXPECT_EQ(QSet<int>(ids.begin(), ids.end()).size(), ids.size()) << CatalogueLabel(which);
  }
  for (Catalogue which :
       {Catalogue::Items, Catalogue::Skills, Catalogue::Enemies, Catalogue::Places}) {
    const QStringList& names = catalogues_.Names(which);
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size())
        << CatalogueLabel(which);
  }
}

TEST_F(ShippedCataloguesTest, ParameterCataloguesFollowTheirLists) {
  EXPECT_EQ(catalogues_.Names(Catalogue::ItemParams),
            catalogues_.Names(Catalogue::Items).first(501));
  EXPECT_EQ(catalogues_.CatalogueLines(Catalogue::SkillParams),
            catalogues_.CatalogueLines(Catalogue::Skills));
  // The compendium lists every enemy record after the party, in the same order.
  EXPECT_EQ(catalogues_.Names(Catalogue::Compendium), catalogues_.Names(Catalogue::Enemies).mid(5));
}

TEST_F(ShippedCataloguesTest, EnemyListStartsWithThePartyInMemberOrder) {
  EXPECT_EQ(catalogues_.Names(Catalogue::Enemies).first(5),
            QStringList({u"沐川"_s, u"苏棠"_s, u"芷萝"_s, u"岚汐"_s, u"墨崖"_s}));
}

// The id of an enemy record is the game's short text code read as a little-endian
// number; the party members' codes are their character ids.
TEST_F(ShippedCataloguesTest, EnemyIdsAreShortTextCodes) {
  const QList<int>& ids = catalogues_.Ids(Catalogue::Enemies);
  const QRegularExpression code(u"^[0-9a-z]{3,4}$"_s);
  QStringList codes;
  for (int id : ids) {
    char bytes[5] = {};
    std::memcpy(bytes, &id, 4);  // little-endian, as the game stores it
    codes.append(QString::fromLatin1(bytes));
    EXPECT_TRUE(code.match(codes.last()).hasMatch()) << id;
  }
  EXPECT_EQ(codes.first(5), QStringList({u"101"_s, u"104"_s, u"106"_s, u"107"_s, u"102"_s}));
}

// As in the game, the main story's values ascend with two exceptions: the banquet's
// performance shares the banquet's value, and the river god's request is numbered below
// the step before it.
TEST_F(ShippedCataloguesTest, MainStoryAscendsExceptTwoKnownSteps) {
  const QList<int>& ids = catalogues_.Ids(Catalogue::MainStory);
  QList<int> notAscending;
  for (int r = 1; r < ids.size(); ++r) {
    if (ids[r] <= ids[r - 1]) {
      notAscending.append(r);
    }
  }
  const int banquetShow =
      static_cast<int>(catalogues_.Names(Catalogue::MainStory).indexOf(u"宴上献艺"_s));
  const int riverGod =
      static_cast<int>(catalogues_.Names(Catalogue::MainStory).indexOf(u"河伯的请托"_s));
  EXPECT_EQ(notAscending, QList<int>({banquetShow, riverGod}));
  EXPECT_EQ(ids.value(banquetShow), ids.value(banquetShow - 1));
  EXPECT_LT(ids.value(riverGod), ids.value(riverGod - 1));
  EXPECT_TRUE(catalogues_.CatalogueLines(Catalogue::MainStory).first().startsWith("000000 "));
}

// Side stories 0 and 1 have one stage, so their ending state (stage index 2) lands on
// the ending item that follows the stage.
TEST_F(ShippedCataloguesTest, SideStoriesHaveStageCounts) {
  const QList<int>& stages = catalogues_.Ids(Catalogue::SideStories);
  EXPECT_EQ(stages.value(0), 1);
  EXPECT_EQ(stages.value(1), 1);
  for (int r = 2; r < stages.size(); ++r) {
    EXPECT_GE(stages[r], 2) << "row " << r;
    EXPECT_LE(stages[r], 9) << "row " << r;
  }
}

TEST_F(ShippedCataloguesTest, PlacesArePaddedToEightBytesAndKeepThePadding) {
  QStringDecoder gbk("GBK", QStringConverter::Flag::Stateless);
  const QList<QByteArray>& lines = catalogues_.CatalogueLines(Catalogue::Places);
  for (int r = 0; r < lines.size(); ++r) {
    EXPECT_EQ(lines[r].size(), 8) << "row " << r;
    EXPECT_EQ(catalogues_.Name(Catalogue::Places, r), QString(gbk.decode(lines[r])));
  }
}

// The enemy editor looks for corpse items (type 12, ids 12001 on) only in rows 0 to 408.
TEST_F(ShippedCataloguesTest, CorpseItemsLieBeforeRow409) {
  const QList<int>& ids = catalogues_.Ids(Catalogue::Items);
  int corpseItems = 0;
  for (int r = 0; r < ids.size(); ++r) {
    if (ids[r] / 1000 == 12) {
      ++corpseItems;
      EXPECT_LE(r, 408) << "item " << ids[r];
    }
  }
  EXPECT_GT(corpseItems, 0);
}

}  // namespace
}  // namespace vellmora
