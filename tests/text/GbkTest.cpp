// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include "text/Gbk.h"

namespace vellmora::gbk {
namespace {

QByteArray Golden(const char* name) {
  QFile file(QStringLiteral(":/gbk-golden/") + QString::fromLatin1(name));
  if (!file.open(QIODevice::ReadOnly)) {
    ADD_FAILURE() << "no golden file " << name;
    return {};
  }
  return file.readAll();
}

std::string Hex(const QByteArray& bytes) {
  std::string text;
  for (char byte : bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    const auto value = static_cast<unsigned char>(byte);
    text += kDigits[value >> 4];
    text += kDigits[value & 0xf];
    text += ' ';
  }
  return text;
}

// Every catalogue line and the cut rules' texts, as iconv converts them, both ways.
TEST(GbkGoldenTest, EveryCatalogueLineConvertsAsIconvDoes) {
  const QList<QByteArray> gbkLines = Golden("gbk-golden.gbk").split('\n');
  const QList<QByteArray> utf8Lines = Golden("gbk-golden.utf8").split('\n');
  ASSERT_GT(gbkLines.size(), 1700);
  ASSERT_EQ(gbkLines.size(), utf8Lines.size());
  int chinese = 0;
  for (qsizetype i = 0; i < gbkLines.size(); ++i) {
    const QString expected = QString::fromUtf8(utf8Lines[i]);
    EXPECT_EQ(Decode(gbkLines[i]), expected) << "line " << i + 1;
    EXPECT_EQ(Encode(expected), gbkLines[i]) << "line " << i + 1;
    chinese += gbkLines[i].size() > expected.size() ? 1 : 0;
  }
  // The lines are the game's texts, not ASCII that any converter gets right.
  EXPECT_GT(chinese, 1000);
}

QString Utf16(std::initializer_list<char16_t> units) {
  QString text;
  for (char16_t unit : units) {
    text.append(QChar(unit));
  }
  return text;
}

struct DecodeCase {
  const char* label;
  QByteArray bytes;
  QString text;
};

// What bad bytes from the game become, in both builds alike unless the case says otherwise.
TEST(GbkDecodeTest, BadBytes) {
  const DecodeCase cases[] = {
      // A text cut inside its last character: the lead byte is dropped.
      {"lone lead byte at the end", QByteArray("a\xB0"), QStringLiteral("a")},
      // A lead byte takes any byte that can end a character, ASCII letters included.
      {"lead byte before a letter",
       QByteArray("\xB0"
                  "a"),
       Utf16({0x766E})},
      // 0x7F ends no GBK character: one U+FFFD, then 0x7F on its own.
      {"pair outside GBK", QByteArray("\x81\x7F"), Utf16({0xFFFD, 0x7F})},
      {"lead byte before a control byte",
       QByteArray("\x81\x1F"
                  "b"),
       Utf16({0xFFFD, 0x1F, 'b'})},
      // Code page 936's euro sign.
      {"0x80", QByteArray("\x80"), Utf16({0x20AC})},
  };
  for (const DecodeCase& c : cases) {
    EXPECT_EQ(Decode(c.bytes), c.text) << c.label;
  }
}

struct EncodeCase {
  const char* label;
  QString text;
  QByteArray bytes;
};

TEST(GbkEncodeTest, CharactersGbkCannotHold) {
  const EncodeCase cases[] = {
      // Outside the basic plane: one '?' for the pair.
      {"emoji", QStringLiteral("a😀b"), QByteArray("a?b")},
      // In Unicode's CJK extension A and in GB18030, not in GBK.
      {"CJK extension A", Utf16({0x3400, 'x'}), QByteArray("?x")},
      {"Hangul", QStringLiteral("한"), QByteArray("?")},
      {"half a pair inside the text", Utf16({'a', 0xDC00, 'b'}), QByteArray("a?b")},
      // A text cut inside a pair: the first half at the end is dropped.
      {"half a pair at the end", Utf16({'a', 0xD800}), QByteArray("a")},
      {"euro sign", Utf16({0x20AC}), QByteArray("\x80")},
  };
  for (const EncodeCase& c : cases) {
    EXPECT_EQ(Hex(Encode(c.text)), Hex(c.bytes)) << c.label;
  }
}

// 0xFF starts no GBK character. ICU's table (Linux) and Windows' own table of code page 936
// give it the private-use U+F8F5; Wine's table, which the Windows build is tested on here, has
// no character for it and gives U+FFFD. Either way the byte is one character and the text goes on.
TEST(GbkDecodeTest, ByteFF) {
  const QString text =
      Decode(QByteArray("\xFF"
                        "a"));
  ASSERT_EQ(text.size(), 2);
#ifdef _WIN32
  EXPECT_TRUE(text[0] == QChar(0xF8F5) || text[0] == QChar(QChar::ReplacementCharacter))
      << std::hex << static_cast<unsigned>(text[0].unicode());
#else
  EXPECT_EQ(text[0], QChar(0xF8F5));
#endif
  EXPECT_EQ(text[1], QChar(u'a'));
}

}  // namespace
}  // namespace vellmora::gbk
