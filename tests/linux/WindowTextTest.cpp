// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/WindowText.h"

#include <gtest/gtest.h>

#include <string>

namespace vellmora {
namespace {

using namespace std::string_literals;

TEST(WindowText, CutKeepsWholeUtf8Characters) {
  const std::string han = "\xE7\xBB\xB4";        // U+7EF4, three bytes
  const std::string emoji = "\xF0\x9F\x8E\xAE";  // U+1F3AE, four bytes
  const std::string twoByte = "\xC3\xA9";        // U+00E9
  const std::string loneContinuations = "\x80\x80\x80\x80\x80";
  struct CutCase {
    const char* what;
    std::string text;
    size_t maxBytes;
    std::string expected;
  };
  const CutCase cases[] = {
      {"shorter than the limit", "abc", 255, "abc"},
      {"exactly the limit", std::string(255, 'x'), 255, std::string(255, 'x')},
      {"ASCII over the limit", std::string(300, 'x'), 255, std::string(255, 'x')},
      {"cut after a whole character", "a" + han + han, 4, "a" + han},
      {"cut one byte into a character", "a" + han + han, 5, "a" + han},
      {"cut two bytes into a character", "a" + han + han, 6, "a" + han},
      {"cut inside a four-byte character", "ab" + emoji, 5, "ab"},
      {"cut inside a two-byte character", "a" + twoByte, 2, "a"},
      {"limit inside the first character", han, 2, ""},
      {"limit zero", "abc", 0, ""},
      {"malformed text is cut as is", "a" + loneContinuations, 4, "a\x80\x80\x80"},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CutUtf8(c.text, c.maxBytes), c.expected);
  }
}

TEST(WindowText, LongHanTitleIsCutAtTheWindowTextLimit) {
  std::string title = "A";
  for (int i = 0; i < 100; ++i) {
    title += "\xE7\xBB\xB4";
  }
  // 1 + 84 * 3 = 253 bytes fit; the 85th character would end at byte 256.
  EXPECT_EQ(CutUtf8(title, kWindowTextLimit), title.substr(0, 253));
}

TEST(WindowText, Latin1BecomesUtf8) {
  EXPECT_EQ(Latin1ToUtf8("plain"), "plain");
  EXPECT_EQ(Latin1ToUtf8("Caf\xE9"), "Caf\xC3\xA9");
  EXPECT_EQ(Latin1ToUtf8("\xA0\xFF"), "\xC2\xA0\xC3\xBF");
  EXPECT_EQ(Latin1ToUtf8(""), "");
}

TEST(WindowText, ClassIsTheSecondWmClassString) {
  struct ClassCase {
    std::string wmClass;
    std::string expected;
  };
  const ClassCase cases[] = {
      {"vellmora-sim\0QRX7A--NORVANTA.sh\0"s, "QRX7A--NORVANTA.sh"},
      {"xterm\0XTerm"s, "XTerm"},  // terminating NUL missing
      {"\0Only-Class\0"s, "Only-Class"},
      {"name-only\0"s, ""},
      {"no-separator", ""},
      {"", ""},
  };
  for (const ClassCase& c : cases) {
    SCOPED_TRACE(c.wmClass);
    EXPECT_EQ(ClassFromWmClass(c.wmClass), c.expected);
  }
}

}  // namespace
}  // namespace vellmora
