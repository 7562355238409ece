// SPDX-License-Identifier: GPL-3.0-or-later
// The hotkey tests post handler calls and wait in event loops: they run with an
// application object (no display needed).
#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char* argv[]) {
  QCoreApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
