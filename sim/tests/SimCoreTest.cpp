// SPDX-License-Identifier: GPL-3.0-or-later
// The game core without a host: its texts, encoded in GBK when it was built, are the bytes
// Qt's GBK encoder gives for the same texts (the Linux stand-in wrote those before the core
// had to build without Qt); and a GBK text is searched character by character.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <fstream>
#include <map>
#include <string>
#include <string_view>

#include "GameText.h"
#include "GameTextsGbk.h"

namespace {

TEST(SimCoreTexts, EveryTextIsWhatQtsGbkEncoderMakesOfIt) {
  std::ifstream list(VELLMORA_SIM_GAME_TEXTS);
  ASSERT_TRUE(list) << VELLMORA_SIM_GAME_TEXTS;
  std::map<std::string, std::string> listed;
  for (std::string line; std::getline(list, line);) {
    if (line.empty() || line[0] == '#') {
      continue;
    }
    const std::size_t space = line.find(' ');
    ASSERT_NE(space, std::string::npos) << line;
    listed[line.substr(0, space)] = line.substr(space + 1);
  }
  std::map<std::string, std::string> built;
  for (const auto& [name, text] : vellmora::sim::gbk::kEveryText) {
    built[std::string(name)] = std::string(text);
  }
  ASSERT_EQ(built.size(), listed.size());
  QStringEncoder gbk("GBK");
  ASSERT_TRUE(gbk.isValid());
  for (const auto& [name, utf8] : listed) {
    ASSERT_TRUE(built.count(name)) << name;
    const QByteArray expected = gbk.encode(QString::fromStdString(utf8));
    EXPECT_EQ(built[name], expected.toStdString()) << name;
  }
}

struct ContainsCase {
  const char* name;
  std::string_view text;
  std::string_view part;
  bool contains;
};

class SimCoreGbkContains : public testing::TestWithParam<ContainsCase> {};

TEST_P(SimCoreGbkContains, FindsWholeCharactersOnly) {
  EXPECT_EQ(vellmora::sim::GbkContains(GetParam().text, GetParam().part), GetParam().contains);
}

// "毒" is B6 BE in GBK. "\xB0\xB6\xBE\xA1" is two characters whose middle bytes are B6 BE.
INSTANTIATE_TEST_SUITE_P(
    Cases, SimCoreGbkContains,
    testing::Values(ContainsCase{"AtTheStart", "\xB6\xBE\xD2\xA9", "\xB6\xBE", true},
                    ContainsCase{"AfterACharacter", "\xBD\xE2\xB6\xBE", "\xB6\xBE", true},
                    ContainsCase{"AfterAsciiText", "ab\xB6\xBE", "\xB6\xBE", true},
                    ContainsCase{"AcrossTwoCharacters", "\xB0\xB6\xBE\xA1", "\xB6\xBE", false},
                    ContainsCase{"AfterAnOddAsciiRun", "a\xB0\xB6\xBE\xA1", "\xB6\xBE", false},
                    ContainsCase{"Absent", "\xBD\xE2\xD2\xA9", "\xB6\xBE", false},
                    ContainsCase{"EmptyPart", "\xBD\xE2", "", true}),
    [](const testing::TestParamInfo<ContainsCase>& info) { return info.param.name; });

}  // namespace
