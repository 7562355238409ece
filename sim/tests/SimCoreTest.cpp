// SPDX-License-Identifier: GPL-3.0-or-later
// The game core without a host: its texts, encoded in GBK when it was built, are the bytes
// Qt's GBK encoder gives for the same texts (the Linux stand-in wrote those before the core
// had to build without Qt); a GBK text is searched character by character; and the command
// line both hosts read.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "GameText.h"
#include "GameTextsGbk.h"
#include "SimCommandLine.h"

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

struct CommandLineCase {
  const char* name;
  std::vector<std::string> arguments;
  int exitCode;            // -1: the stand-in runs
  std::string printed;     // what standard output or error starts with or holds
  std::uint64_t seed = 0;  // when it runs
};

void PrintTo(const CommandLineCase& c, std::ostream* out) {
  *out << c.name;
}

class SimCommandLine : public testing::TestWithParam<CommandLineCase> {};

TEST_P(SimCommandLine, RunsOrAnswersAsBothHostsDo) {
  const vellmora::sim::ProgramOptions program{"vellmora-sim",
                                              "9.8",
                                              "Stand-in.",
                                              {{"wine", "Wine's window class."}},
                                              {{"drain", "Drain."}}};
  const CommandLineCase& c = GetParam();
  const vellmora::sim::CommandLineResult result =
      vellmora::sim::ParseCommandLine(program, c.arguments, 77);
  if (c.exitCode < 0) {
    ASSERT_TRUE(result.options) << result.error;
    EXPECT_EQ(result.options->world.seed, c.seed);
    EXPECT_EQ(result.error, "");
    return;
  }
  EXPECT_FALSE(result.options);
  EXPECT_EQ(result.exit_code, c.exitCode);
  const std::string& printed = c.exitCode == 0 ? result.output : result.error;
  EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
  EXPECT_EQ(c.exitCode == 0 ? result.error : result.output, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SimCommandLine,
    testing::Values(
        CommandLineCase{"Nothing", {}, -1, "", 77},
        CommandLineCase{"Seed", {"--seed", "12"}, -1, "", 12},
        CommandLineCase{"SeedAfterEquals", {"--seed=13"}, -1, "", 13},
        CommandLineCase{"EveryOption",
                        {"--battle", "--headless", "--wine", "--drain", "--version-text", "v"},
                        -1,
                        "",
                        77},
        CommandLineCase{"Help", {"--help"}, 0, "Usage: vellmora-sim [options]\nStand-in."},
        CommandLineCase{"HelpListsTheHostsAndTheSystemsOptions", {"-h"}, 0, "--wine"},
        CommandLineCase{"HelpListsTheSystemsSwitches", {"--help-all"}, 0, "--drain"},
        CommandLineCase{"Version", {"-v"}, 0, "vellmora-sim 9.8\n"},
        CommandLineCase{"HelpBeforeVersion", {"--version", "--help"}, 0, "Usage:"},
        CommandLineCase{"Unknown", {"--fast"}, 1, "vellmora-sim: Unknown option 'fast'."},
        CommandLineCase{"UnknownShort", {"-x"}, 1, "Unknown option 'x'."},
        CommandLineCase{"Stray", {"stray"}, 1, "unexpected argument 'stray'"},
        CommandLineCase{"MissingValue", {"--seed"}, 1, "Missing value after '--seed'."},
        CommandLineCase{"ValueOfASwitch", {"--battle=1"}, 1, "Unexpected value after '--battle'."},
        CommandLineCase{
            "SeedNotANumber", {"--seed", "x7"}, 1, "--seed needs a whole number, not x7"},
        CommandLineCase{"NegativeSeed", {"--seed", "-5"}, 1, "--seed needs a whole number, not -5"},
        CommandLineCase{"SeedPastItsRange",
                        {"--seed", "18446744073709551616"},
                        1,
                        "--seed needs a whole number"}),
    [](const testing::TestParamInfo<CommandLineCase>& info) { return info.param.name; });

}  // namespace
