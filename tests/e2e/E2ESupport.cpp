// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/e2e/E2ESupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <vector>

#include "core/FormTimer.h"

namespace vellmora::test {

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    if (clock.elapsed() > timeoutMs) {
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(5);
  }
  return true;
}

void RunFor(int milliseconds) {
  WaitUntil([] { return false; }, milliseconds);
}

std::optional<int32_t> ReadAfterTicksUntil(const FormTimer& timer,
                                           const std::function<int32_t()>& read, int32_t wanted,
                                           int timeoutMs) {
  std::optional<int32_t> afterTick;
  QObject reader;
  QObject::connect(&timer, &FormTimer::ticked, &reader, [&] { afterTick = read(); });
  WaitUntil([&] { return afterTick == wanted; }, timeoutMs);
  return afterTick;
}

void RunLikeTheTool(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

int RunOffscreenTests(int argc, char* argv[]) {
  std::vector<char*> arguments(argv, argv + argc);
  char platformOption[] = "-platform";
  char offscreen[] = "offscreen";
  arguments.insert(arguments.begin() + 1, {platformOption, offscreen});
  int argumentCount = static_cast<int>(arguments.size());
  QApplication application(argumentCount, arguments.data());
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

}  // namespace vellmora::test
