// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>

#include "tests/windows/unit/ChildProcess.h"

// Started with "--child" the program is the stand-in for a game the tests read and write.
// A run whose tests were all skipped (no display for the window tests) exits 77, which ctest
// reports as skipped.
int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--child") == 0) {
    return vellmora::test::RunChild();
  }
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  const testing::UnitTest& run = *testing::UnitTest::GetInstance();
  if (result == 0 && run.skipped_test_count() > 0 && run.successful_test_count() == 0) {
    return 77;
  }
  return result;
}
