// SPDX-License-Identifier: GPL-3.0-or-later
// The loader class over the built-in texts and over texts made up for the edge cases.
#include <gtest/gtest.h>

#include <QStringDecoder>
#include <QStringEncoder>

#include "data/catalogues/Catalogues.h"
#include "tests/catalogues/CatalogueTestSupport.h"

using namespace Qt::StringLiterals;

namespace vellmora {
namespace {

// Rows joined the way the catalogue texts are stored.
QByteArray Rows(const QList<QByteArray>& rows) {
  return rows.join("\r\n");
}

TEST(CataloguesTest, BuiltInCataloguesKeepTheSplitLinesAndCutEveryRow) {
  const Catalogues catalogues;
  QStringDecoder gbk("GBK", QStringConverter::Flag::Stateless);
  for (const CatalogueLayout& layout : kCatalogueLayouts) {
    SCOPED_TRACE(layout.fileName);
    const QList<QByteArray>& lines = catalogues.CatalogueLines(layout.catalogue);
    EXPECT_EQ(lines, SplitCatalogue(CatalogueText(layout.catalogue), layout.rowLimit));
    ASSERT_EQ(catalogues.RowCount(layout.catalogue), layout.rowLimit);
    ASSERT_EQ(catalogues.Ids(layout.catalogue).size(), layout.rowLimit);
    ASSERT_EQ(catalogues.Names(layout.catalogue).size(), layout.rowLimit);
    for (int r = 0; r < layout.rowLimit; ++r) {
      const int id =
          layout.id.present() ? CatalogueId(lines[r], layout.id.first, layout.id.last) : 0;
      EXPECT_EQ(catalogues.Id(layout.catalogue, r), id) << "row " << r;
      EXPECT_EQ(catalogues.Name(layout.catalogue, r),
                QString(gbk.decode(CatalogueField(lines[r], layout.name.first, layout.name.last,
                                                  layout.nameTrimmed))))
          << "row " << r;
    }
  }
}

// Texts that are empty except for `which`.
Catalogues::Texts TextsWith(Catalogue which, const QByteArray& text) {
  Catalogues::Texts texts;
  texts[CatalogueIndex(which)] = text;
  return texts;
}

// One row per catalogue whose name runs past the end of its columns: the id columns and
// the name columns of each catalogue, cut as the loader cuts them.
struct OverlongRow {
  Catalogue which;
  QByteArray idText;  // the columns before the name
  int nameCharacters;
  int id;
  int keptNameBytes;  // of the name's GBK bytes, up to the last name column
};

void PrintTo(const OverlongRow& row, std::ostream* out) {
  *out << CatalogueLabel(row.which);
}

// A name of `characters` different Chinese characters.
QString LongName(int characters) {
  QString name;
  for (int i = 0; i < characters; ++i) {
    name.append(QChar(0x4E00 + 0x100 * (i % 40) + i));
  }
  return name;
}

class NameColumnsTest : public ::testing::TestWithParam<OverlongRow> {};

TEST_P(NameColumnsTest, CutsTheNameAtTheLastColumn) {
  const OverlongRow& row = GetParam();
  const CatalogueLayout& layout = LayoutOf(row.which);
  QStringEncoder encoder("GBK");
  const QByteArray name = encoder.encode(LongName(row.nameCharacters));
  ASSERT_FALSE(encoder.hasError());
  const Catalogues catalogues(TextsWith(row.which, row.idText + name));

  const QByteArray line = catalogues.CatalogueLines(row.which).first();
  EXPECT_EQ(CatalogueField(line, layout.name.first, layout.name.last, layout.nameTrimmed),
            name.left(row.keptNameBytes));
  EXPECT_EQ(catalogues.Id(row.which, 0), row.id);
  // The decoded name holds the whole characters that were kept; a lead byte left alone
  // by the cut is no character.
  const QString wholeCharacters = LongName(row.keptNameBytes / 2);
  const QString decoded = catalogues.Name(row.which, 0);
  EXPECT_TRUE(decoded.startsWith(wholeCharacters)) << decoded.toStdString();
  EXPECT_LE(decoded.size(), wholeCharacters.size() + row.keptNameBytes % 2);
}

INSTANTIATE_TEST_SUITE_P(
    Catalogues, NameColumnsTest,
    ::testing::Values(OverlongRow{Catalogue::Items, "00910     ", 7, 910, 13},
                      OverlongRow{Catalogue::ItemParams, "123456789     ", 5, 123456789, 9},
                      OverlongRow{Catalogue::Skills, "0910  ", 7, 910, 12},
                      OverlongRow{Catalogue::SkillParams, "0910  ", 7, 910, 12},
                      OverlongRow{Catalogue::Enemies, "825241709  ", 50, 825241709, 99},
                      OverlongRow{Catalogue::MainStory, "100800     ", 25, 100800, 48},
                      OverlongRow{Catalogue::SideStories, "7", 26, 7, 50},
                      // Untrimmed: the cut starts at column 1 and keeps 10 bytes.
                      OverlongRow{Catalogue::Places, "", 6, 0, 10},
                      OverlongRow{Catalogue::Compendium, "1001    ", 60, 1001, 99}),
    [](const auto& info) { return CatalogueLabel(info.param.which); });

TEST(CataloguesTest, KeepsNoMoreRowsThanTheLimit) {
  QList<QByteArray> places;
  for (int i = 0; i < 20; ++i) {
    places.append(QByteArray::number(i).leftJustified(8, ' '));
  }
  const Catalogues catalogues(TextsWith(Catalogue::Places, Rows(places)));
  EXPECT_EQ(catalogues.RowCount(Catalogue::Places), 15);
  EXPECT_EQ(catalogues.CatalogueLines(Catalogue::Places), places.first(15));
  EXPECT_EQ(catalogues.Names(Catalogue::Places).last(), u"14      "_s);
}

TEST(CataloguesTest, MissingTextGivesOneEmptyRow) {
  const Catalogues catalogues(Catalogues::Texts{});
  for (Catalogue which : kAllCatalogues) {
    EXPECT_EQ(catalogues.RowCount(which), 1);
    EXPECT_EQ(catalogues.Id(which, 0), 0);
    EXPECT_EQ(catalogues.Name(which, 0), QString());
  }
}

TEST(CataloguesTest, RowsOutsideTheCatalogueGiveZeroAndEmptyName) {
  const Catalogues catalogues(
      TextsWith(Catalogue::Skills, Rows({"1001  " + Gbk("冰心诀"), "0000  " + Gbk("无")})));
  EXPECT_EQ(catalogues.Id(Catalogue::Skills, 1), 0);
  EXPECT_EQ(catalogues.Name(Catalogue::Skills, 1), u"无"_s);
  for (int row : {-1, 2, 1000}) {
    EXPECT_EQ(catalogues.Id(Catalogue::Skills, row), 0) << row;
    EXPECT_EQ(catalogues.Name(Catalogue::Skills, row), QString()) << row;
  }
}

TEST(CataloguesTest, RowOfIdFindsTheFirstRowWithTheId) {
  const Catalogues catalogues(TextsWith(
      Catalogue::MainStory, Rows({"000000     " + Gbk("序章"), "10100      " + Gbk("启程"),
                                  "10100      " + Gbk("同行"), "10200      " + Gbk("离开")})));
  EXPECT_EQ(catalogues.RowOfId(Catalogue::MainStory, 0), 0);
  EXPECT_EQ(catalogues.RowOfId(Catalogue::MainStory, 10100), 1);
  EXPECT_EQ(catalogues.RowOfId(Catalogue::MainStory, 10200), 3);
  EXPECT_EQ(catalogues.RowOfId(Catalogue::MainStory, 10150), -1);
}

// A name longer than its columns loses its last byte inside a character; the name of the
// next row must still decode whole (the decoder keeps no half character between rows).
TEST(CataloguesTest, NameCutInsideACharacterLeavesTheNextRowIntact) {
  const Catalogues catalogues(
      TextsWith(Catalogue::Items,
                Rows({"01001     " + Gbk("一二三四五六七"), "01002     " + Gbk("金疮药")})));
  EXPECT_TRUE(catalogues.Name(Catalogue::Items, 0).startsWith(u"一二三四五六"_s));
  EXPECT_LE(catalogues.Name(Catalogue::Items, 0).size(), 7);
  EXPECT_EQ(catalogues.Name(Catalogue::Items, 1), u"金疮药"_s);
  EXPECT_EQ(catalogues.Id(Catalogue::Items, 1), 1002);
}

TEST(CataloguesTest, TrimsNamesExceptThePlaces) {
  Catalogues::Texts texts;
  texts[CatalogueIndex(Catalogue::Places)] = Gbk("雪岭") + "    ";
  texts[CatalogueIndex(Catalogue::SideStories)] = "3" + Gbk("船家寻子") + "   ";
  const Catalogues catalogues(texts);
  EXPECT_EQ(catalogues.Name(Catalogue::Places, 0), u"雪岭    "_s);
  EXPECT_EQ(catalogues.Name(Catalogue::SideStories, 0), u"船家寻子"_s);
  EXPECT_EQ(catalogues.Id(Catalogue::SideStories, 0), 3);
  EXPECT_EQ(catalogues.Id(Catalogue::Places, 0), 0);
}

}  // namespace
}  // namespace vellmora
