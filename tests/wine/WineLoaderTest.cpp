// SPDX-License-Identifier: GPL-3.0-or-later
// Which of Wine's loaders the Wine tests take for the 32-bit one, over a made-up Wine
// installation laid out as Debian lays it out: /usr/lib/wine/wine (wine32's loader),
// /usr/lib/wine/wine64, and /usr/bin/wine, a link to Debian's wrapper script or to a loader.
// Without wine32, `wine` on PATH starts the 64-bit loader and must not be taken.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "tests/wine/WineRuntime.h"

namespace vellmora::test {
namespace {

namespace fs = std::filesystem;

// The start of an ELF program of the given class (1: 32-bit, 2: 64-bit), executable.
void WriteElf(const fs::path& file, char elfClass) {
  std::ofstream out(file, std::ios::binary);
  const char header[16] = {0x7f, 'E', 'L', 'F', elfClass, 1, 1, 0};
  out.write(header, sizeof header);
  out.close();
  fs::permissions(file, fs::perms::owner_all);
}

// Debian's /usr/bin/wine, cut to what decides the loader.
void WriteDebianWrapper(const fs::path& file, const fs::path& lib) {
  std::ofstream out(file);
  out << "#!/bin/sh -e\n\n"
      << "wine32=" << (lib / "wine").string() << "\n"
      << "wine64=" << (lib / "wine64").string() << "\n\n"
      << "if test -x $wine32; then\n    wine=$wine32\nelif test -x $wine64; then\n"
      << "    wine=$wine64\nfi\nexec $wine \"$@\"\n";
  out.close();
  fs::permissions(file, fs::perms::owner_all);
}

enum class PathWine { kDebianWrapper, kLinkTo32, kLinkTo64, kNone };

struct LoaderCase {
  const char* name;
  bool wine32Installed;
  PathWine pathWine;
  bool listsLibPath;  // the candidates name lib/wine/wine, not only `wine` on PATH
  bool expect32;      // a 32-bit loader is found (lib/wine/wine)
};

void PrintTo(const LoaderCase& c, std::ostream* out) {
  *out << c.name;
}

class WineLoaderChoice : public testing::TestWithParam<LoaderCase> {};

TEST_P(WineLoaderChoice, TakesOnlyA32BitProgramForThe32BitLoader) {
  const LoaderCase& c = GetParam();
  const fs::path root = fs::path(testing::TempDir()) / ("wine-loader-" + std::string(c.name));
  fs::remove_all(root);
  const fs::path lib = root / "lib/wine";
  const fs::path bin = root / "bin";
  fs::create_directories(lib);
  fs::create_directories(bin);
  if (c.wine32Installed) {
    WriteElf(lib / "wine", 1);
  }
  WriteElf(lib / "wine64", 2);
  switch (c.pathWine) {
    case PathWine::kDebianWrapper:
      WriteDebianWrapper(bin / "wine-stable", lib);
      fs::create_symlink(bin / "wine-stable", bin / "wine");
      break;
    case PathWine::kLinkTo32:
      fs::create_symlink(lib / "wine", bin / "wine");
      break;
    case PathWine::kLinkTo64:
      fs::create_symlink(lib / "wine64", bin / "wine");
      break;
    case PathWine::kNone:
      break;
  }
  std::vector<std::string> candidates;
  if (c.listsLibPath) {
    candidates.push_back((lib / "wine").string());
  }
  candidates.emplace_back("wine");

  const std::string found = FindWine32Loader(candidates, bin.string() + ":/nonexistent");
  if (c.expect32) {
    EXPECT_EQ(found, fs::canonical(lib / "wine").string());
    EXPECT_EQ(LoaderWordSize(found), 32);
  } else {
    EXPECT_EQ(found, "") << "took a loader that is not 32-bit";
  }
  EXPECT_EQ(LoaderWordSize((lib / "wine64").string()), 64);
  fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, WineLoaderChoice,
    testing::Values(LoaderCase{"Wine32Installed", true, PathWine::kDebianWrapper, true, true},
                    LoaderCase{"Wine32InstalledFoundThroughTheWrapper", true,
                               PathWine::kDebianWrapper, false, true},
                    LoaderCase{"WrapperWithoutWine32StartsWine64", false, PathWine::kDebianWrapper,
                               true, false},
                    LoaderCase{"PathWineLinksToWine64", false, PathWine::kLinkTo64, true, false},
                    LoaderCase{"PathWineLinksToThe32BitLoader", true, PathWine::kLinkTo32, false,
                               true},
                    LoaderCase{"NoWineAtAll", false, PathWine::kNone, true, false}),
    [](const testing::TestParamInfo<LoaderCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vellmora::test
