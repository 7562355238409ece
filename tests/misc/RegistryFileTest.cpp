// SPDX-License-Identifier: GPL-3.0-or-later
// Wine's registry file format: what is read comes out byte for byte, keys and values are found
// whatever their case, and what is written is what Wine writes.

#include <gtest/gtest.h>

#include <string>

#include "platform/linux/registry/RegistryFile.h"

namespace vellmora {
namespace {

// A piece of a real prefix's system.reg, with the things a parser trips over: a default
// value, a REG_EXPAND_SZ, a binary value over three lines, escapes, a class line, keys that
// differ only in case from the ones the tools use.
const std::string kPrefixHive =
    "WINE REGISTRY Version 2\n"
    ";; All keys relative to \\\\Machine\n"
    "\n"
    "#arch=win32\n"
    "\n"
    "[Hardware\\\\Description\\\\System] 1699990000\n"
    "#time=1da1742a53c8f00\n"
    "#class=\"System\"\n"
    "@=\"x86 \\\"PC\\\"\"\n"
    "\"Identifier\"=str(2):\"%SystemRoot%\\\\AT\"\n"
    "\"Configuration Data\"=hex:ff,ff,ff,ff,00,00,00,00,00,00,00,00,00,00,00,00,00,00,\\\n"
    "  00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,\\\n"
    "  00,00\n"
    "\n"
    "[Software\\\\norvanta\\\\QRX7] 1699990001\n"
    "#time=1da1742a53c8f01\n"
    "\"CDriver\"=\"D:\\\\Old\\\\\"\n"
    "\"Lang\"=dword:00000804\n"
    "\n"
    "[Software\\\\norvanta\\\\QRX7_SAVE\\\\slot1] 1699990002\n"
    "#time=1da1742a53c8f02\n"
    "\"Name\"=\"\\x6c90\\x5ddd\"\n";

RegistryFile ParsedHive() {
  auto hive = RegistryFile::Parse(kPrefixHive);
  EXPECT_TRUE(hive);
  return hive ? *hive : RegistryFile::Empty(false);
}

TEST(RegistryFileTest, ComesOutAsItWentIn) {
  EXPECT_EQ(ParsedHive().Text(), kPrefixHive);
  EXPECT_FALSE(RegistryFile::Parse("REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software]\n"));
  EXPECT_FALSE(RegistryFile::Parse("WINE REGISTRY Version 2\n[Software\\\\broken\n"));
}

TEST(RegistryFileTest, ReadsValuesWhateverTheCase) {
  const RegistryFile hive = ParsedHive();
  EXPECT_EQ(hive.Value("SOFTWARE\\norvanta\\qrx7", "cdriver"), RegistryValue::String("D:\\Old\\"));
  EXPECT_EQ(hive.Value("software\\NORVANTA\\Qrx7", "LANG"), RegistryValue::Dword(0x804));
  EXPECT_EQ(hive.Value("Software\\norvanta\\QRX7_SAVE\\slot1", "Name"),
            RegistryValue::String("沐川"));
  EXPECT_EQ(hive.Value("Hardware\\Description\\System", ""), RegistryValue::String("x86 \"PC\""));
  EXPECT_FALSE(hive.Value("Software\\norvanta\\QRX7", "Missing"));
  EXPECT_FALSE(hive.Value("Software\\norvanta", "QRX7"));
  EXPECT_EQ(hive.StoredKeyPath("SOFTWARE\\NORVANTA\\qrx7"), "Software\\norvanta\\QRX7");
}

// A hand-edited file may hold a dword the format does not allow: it reads as no value.
TEST(RegistryFileTest, ReadsOnlyWellFormedDwords) {
  struct DwordCase {
    const char* data;
    std::optional<RegistryValue> value;
  };
  const DwordCase cases[] = {
      {"dword:0000ffff", RegistryValue::Dword(0xFFFF)},
      {"dword:FFFFFFFF", RegistryValue::Dword(0xFFFFFFFF)},
      {"dword:", std::nullopt},
      {"dword:\\qrx7] 1700000000", std::nullopt},
      {"dword:-1", std::nullopt},
      {"dword:100000000", std::nullopt},  // past 32 bits
  };
  for (const DwordCase& c : cases) {
    const auto hive = RegistryFile::Parse(std::string("WINE REGISTRY Version 2\n\n[Software] 1\n"
                                                      "\"Lang\"=") +
                                          c.data + "\n");
    ASSERT_TRUE(hive) << c.data;
    EXPECT_EQ(hive->Value("Software", "Lang"), c.value) << c.data;
  }
}

// A value set in a key stored under another spelling replaces the old line in place; the rest
// of the file stays as it was.
TEST(RegistryFileTest, SetsAValueInTheStoredKey) {
  RegistryFile hive = ParsedHive();
  hive.SetValue("SOFTWARE\\norvanta\\qrx7", "cdriver", RegistryValue::String("Z:\\home\\p q\\"),
                1700000000);
  std::string expected = kPrefixHive;
  const std::string before = "\"CDriver\"=\"D:\\\\Old\\\\\"\n";
  expected.replace(expected.find(before), before.size(), "\"CDriver\"=\"Z:\\\\home\\\\p q\\\\\"\n");
  EXPECT_EQ(hive.Text(), expected);

  hive.SetValue("Software\\NORVANTA\\QRX7", "Movie", RegistryValue::Dword(0xFFFFFFFF), 1700000000);
  const std::string lang = "\"Lang\"=dword:00000804\n";
  expected.insert(expected.find(lang) + lang.size(), "\"Movie\"=dword:ffffffff\n");
  EXPECT_EQ(hive.Text(), expected);
}

// A new key goes at the end as Wine writes one, its parents spelled as the file spells them.
TEST(RegistryFileTest, CreatesAKeyAsWineWritesIt) {
  RegistryFile hive = ParsedHive();
  hive.SetValue("SOFTWARE\\NORVANTA\\QRX7_MOVIE", "MOVIE_A", RegistryValue::Dword(0xFFFFFFFF),
                1700000000);
  EXPECT_EQ(hive.Text(), kPrefixHive +
                             "\n"
                             "[Software\\\\norvanta\\\\QRX7_MOVIE] 1700000000\n"
                             "#time=1da1747c66d0000\n"
                             "\"MOVIE_A\"=dword:ffffffff\n");

  RegistryFile empty = RegistryFile::Empty(true);
  EXPECT_TRUE(empty.IsWin64());
  empty.SetValue("Software\\Wow6432Node\\norvanta\\qrx7", "CDriver",
                 RegistryValue::String("C:\\Vellmora\\BaseData\\"), 1700000000);
  EXPECT_EQ(empty.Text(),
            "WINE REGISTRY Version 2\n"
            ";; All keys relative to \\\\Machine\n"
            "\n"
            "#arch=win64\n"
            "\n"
            "[Software\\\\Wow6432Node\\\\norvanta\\\\qrx7] 1700000000\n"
            "#time=1da1747c66d0000\n"
            "\"CDriver\"=\"C:\\\\Vellmora\\\\BaseData\\\\\"\n");
  EXPECT_EQ(RegistryFile::Parse(empty.Text())->Text(), empty.Text());
}

TEST(RegistryFileTest, DeletesValuesAndKeysWithoutSubkeys) {
  RegistryFile hive = ParsedHive();
  EXPECT_FALSE(hive.DeleteValue("Software\\norvanta", "QRX7"));
  EXPECT_FALSE(hive.DeleteValue("Software\\norvanta\\QRX7", "Missing"));
  EXPECT_TRUE(hive.DeleteValue("software\\norvanta\\qrx7", "lang"));
  EXPECT_FALSE(hive.Value("Software\\norvanta\\QRX7", "Lang"));
  EXPECT_EQ(hive.Value("Software\\norvanta\\QRX7", "CDriver"), RegistryValue::String("D:\\Old\\"));

  // QRX7_SAVE exists only as the parent of slot1: it cannot be deleted, slot1 can. Windows
  // keeps the parent, now empty, and so it is written as Wine writes an empty key.
  EXPECT_FALSE(hive.DeleteKey("Software\\norvanta\\QRX7_SAVE", 1700000000));
  EXPECT_FALSE(hive.DeleteKey("Software\\norvanta\\Missing", 1700000000));
  EXPECT_TRUE(hive.DeleteKey("SOFTWARE\\norvanta\\qrx7_save\\SLOT1", 1700000000));
  EXPECT_TRUE(hive.HasKey("Software\\norvanta\\QRX7_SAVE"));
  EXPECT_TRUE(hive.DeleteKey("Software\\norvanta\\QRX7", 1700000000));
  EXPECT_FALSE(hive.HasKey("Software\\norvanta\\QRX7"));
  // What is left is the first key as it was, and the parent of the deleted subkey.
  const std::string firstKey = kPrefixHive.substr(0, kPrefixHive.find("\n[Software"));
  EXPECT_EQ(hive.Text(), firstKey +
                             "\n"
                             "[Software\\\\norvanta\\\\QRX7_SAVE] 1700000000\n"
                             "#time=1da1747c66d0000\n");
  EXPECT_TRUE(hive.HasKey("hardware\\description\\system"));
  ASSERT_TRUE(RegistryFile::Parse(hive.Text()));
  EXPECT_TRUE(RegistryFile::Parse(hive.Text())->HasKey("Software\\norvanta\\QRX7_SAVE"));

  // The empty key has no subkeys now: it goes, and its own parent stays in its place.
  EXPECT_TRUE(hive.DeleteKey("Software\\norvanta\\QRX7_SAVE", 1700000000));
  EXPECT_EQ(hive.Text(), firstKey +
                             "\n"
                             "[Software\\\\norvanta] 1700000000\n"
                             "#time=1da1747c66d0000\n");
}

// A file whose last line has no line end: a value added to its last key gets a line of its
// own, after the last value or, in a key without values, after its header lines.
TEST(RegistryFileTest, AddsAValueAfterALastLineWithoutLineEnd) {
  const struct {
    const char* name;
    std::string text;
    std::string expected;
  } cases[] = {
      {"after a value",
       "WINE REGISTRY Version 2\n\n[Software\\\\norvanta\\\\QRX7] 1699990001\n"
       "#time=1da1742a53c8f01\n\"Lang\"=dword:00000804",
       "WINE REGISTRY Version 2\n\n[Software\\\\norvanta\\\\QRX7] 1699990001\n"
       "#time=1da1742a53c8f01\n\"Lang\"=dword:00000804\n\"CDriver\"=\"C:\\\\\"\n"},
      {"after the header lines",
       "WINE REGISTRY Version 2\n\n[Software\\\\norvanta\\\\QRX7] 1699990001\n"
       "#time=1da1742a53c8f01",
       "WINE REGISTRY Version 2\n\n[Software\\\\norvanta\\\\QRX7] 1699990001\n"
       "#time=1da1742a53c8f01\n\"CDriver\"=\"C:\\\\\"\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<RegistryFile> hive = RegistryFile::Parse(c.text);
    ASSERT_TRUE(hive);
    hive->SetValue("Software\\norvanta\\qrx7", "CDriver", RegistryValue::String("C:\\"),
                   1700000000);
    EXPECT_EQ(hive->Text(), c.expected);
    ASSERT_TRUE(RegistryFile::Parse(hive->Text()));
    EXPECT_EQ(RegistryFile::Parse(hive->Text())->Value("Software\\norvanta\\QRX7", "CDriver"),
              RegistryValue::String("C:\\"));
  }
}

TEST(RegistryFileTest, EscapesAsWineDoes) {
  const struct {
    std::string text;
    std::string escaped;
  } cases[] = {
      {"Z:\\home\\player\\", "Z:\\\\home\\\\player\\\\"},
      {"say \"hi\"", "say \\\"hi\\\""},
      {"tab\there\nline", "tab\\there\\nline"},
      {"沐川", "\\x6c90\\x5ddd"},
      {"沐A", "\\x6c90A"},
      {"沐1", "\\x6c901"},  // a hex digit after the escape
      {"a\x01"
       "7",
       "a\\0017"},
      {"😀", "\\xd83d\\xde00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EscapeRegistryText(c.text, "\""), c.escaped) << c.text;
    EXPECT_EQ(UnescapeRegistryText(c.escaped), c.text) << c.escaped;
  }
  EXPECT_EQ(EscapeRegistryText("a[b]", "[]"), "a\\[b\\]");
  EXPECT_EQ(UnescapeRegistryText("\\x6c90\\x5ddd1"), "沐川1");
  EXPECT_FALSE(UnescapeRegistryText("trailing\\"));
}

}  // namespace
}  // namespace vellmora
