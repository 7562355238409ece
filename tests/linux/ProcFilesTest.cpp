// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/ProcFiles.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/ProcessMemory.h"

namespace vellmora {
namespace {

using namespace std::string_literals;  // cmdline cases hold NUL separators

struct NameCase {
  const char* what;
  std::string exeLink;
  std::string cmdline;
  std::string comm;
  bool namedByCommandLine;
  std::string expected;
};

TEST(ProcFiles, ExecutableNameFollowsTheExecutableUnlessAWineLoaderRunsIt) {
  const NameCase cases[] = {
      {"plain executable", "/usr/bin/bash", "bash\0-l\0"s, "bash\n", false, "bash"},
      {"executable replaced on disk", "/opt/tool/tool (deleted)", "tool\0"s, "tool\n", false,
       "tool"},
      {"argv[0] ignored for a native program", "/usr/bin/python3.11", "python3\0x.py\0"s,
       "python3\n", false, "python3.11"},
      {"wine-like name only matches whole names", "/usr/bin/winecfg-tool", "x\0"s, "x\n", false,
       "winecfg-tool"},
      {"wine64-preloader with Windows path", "/usr/lib/wine/wine64-preloader",
       "Z:\\games\\vellmora\\Game.exe\0-windowed\0"s, "Game.exe\n", true, "Game.exe"},
      {"wine-preloader with drive path", "/usr/lib/wine/wine-preloader",
       "C:\\Program Files\\Vellmora\\Game.exe\0"s, "Game.exe\n", true, "Game.exe"},
      {"wine with Unix path", "/usr/bin/wine", "/home/p/games/Game.exe\0"s, "Game.exe\n", true,
       "Game.exe"},
      {"wine64 with bare name", "/usr/bin/wine64", "Game.exe\0"s, "Game.exe\n", true, "Game.exe"},
      {"wine64, empty command line", "/usr/bin/wine64", "", "Game.exe\n", true, "Game.exe"},
      {"wine64, argv[0] a directory", "/usr/bin/wine64", "C:\\games\\\0"s, "Game.exe\n", true,
       "Game.exe"},
      {"unreadable link uses argv[0]", "", "/usr/sbin/sshd\0-D\0"s, "sshd\n", true, "sshd"},
      {"unreadable link, empty command line (kernel thread)", "", "", "kthreadd\n", true,
       "kthreadd"},
      {"nothing readable", "", "", "", true, ""},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ExecutableNameFromProcess(c.exeLink, c.cmdline, c.comm), c.expected);
    EXPECT_EQ(NamedByCommandLine(c.exeLink), c.namedByCommandLine);
  }
}

TEST(ProcFiles, MapsRangeIsReadFromTheLineStart) {
  struct RangeCase {
    const char* line;
    std::optional<AddressRange> expected;
  };
  const RangeCase cases[] = {
      {"30000000-30004000 rw-p 00000000 00:00 0 ", AddressRange{0x30000000, 0x30004000}},
      {"00400000-00452000 r-xp 00000000 08:02 173521      /usr/bin/dbus-daemon",
       AddressRange{0x400000, 0x452000}},
      {"7ffd4b2e2000-7ffd4b303000 rw-p 00000000 00:00 0                          [stack]",
       AddressRange{0x7ffd4b2e2000, 0x7ffd4b303000}},
      {"ffffffffff600000-ffffffffff601000 --xp 00000000 00:00 0  [vsyscall]",
       AddressRange{0xffffffffff600000, 0xffffffffff601000}},
      {"30000000-30004000", AddressRange{0x30000000, 0x30004000}},
      {"", std::nullopt},
      {"30000000 30004000 rw-p", std::nullopt},
      {"30000000-", std::nullopt},
      {"-30004000 rw-p", std::nullopt},
      {"30004000-30000000 rw-p", std::nullopt},
      {"3000zz00-30004000 rw-p", std::nullopt},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.line);
    const std::optional<AddressRange> range = ParseMapsRange(c.line);
    ASSERT_EQ(range.has_value(), c.expected.has_value());
    if (range) {
      EXPECT_EQ(range->start, c.expected->start);
      EXPECT_EQ(range->end, c.expected->end);
    }
  }
}

TEST(ProcFiles, ProcPathsNameTheProcessOrSelf) {
  std::array<char, 64> buffer;
  EXPECT_STREQ(FormatProcPath(buffer, 1234, "maps"), "/proc/1234/maps");
  EXPECT_STREQ(FormatProcPath(buffer, kOwnProcess, "mem"), "/proc/self/mem");
  EXPECT_STREQ(FormatProcPath(buffer, 2147483647, "cmdline"), "/proc/2147483647/cmdline");
}

}  // namespace
}  // namespace vellmora
