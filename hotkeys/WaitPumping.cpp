// SPDX-License-Identifier: GPL-3.0-or-later
#include "hotkeys/WaitPumping.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <thread>

namespace vellmora {

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

int64_t SaturatingProduct(int64_t a, int64_t b) {
  int64_t product = 0;
  if (__builtin_mul_overflow(a, b, &product)) {
    return (a < 0) == (b < 0) ? std::numeric_limits<int64_t>::max()
                              : std::numeric_limits<int64_t>::min();
  }
  return product;
}

int64_t MillisecondsPerStep(int32_t unit) {
  switch (unit) {
    case WaitUnit::Milliseconds:
      return 1;
    case WaitUnit::Seconds:
      return 1000;
    case WaitUnit::Minutes:
      return 60'000;
    case WaitUnit::Hours:
      return 3'600'000;
    case WaitUnit::Days:
      return 86'400'000;
    default:
      return unit;
  }
}

// A timer is armed for at most this long at a time; longer waits re-arm it.
constexpr milliseconds kLongestTimerSlice{std::numeric_limits<int>::max() / 2};

milliseconds NextSlice(steady_clock::time_point due) {
  const auto remaining = std::chrono::ceil<milliseconds>(due - steady_clock::now());
  return std::clamp(remaining, milliseconds(1), kLongestTimerSlice);
}

}  // namespace

microseconds WaitDuration(int32_t count, int32_t unit) {
  if (count < 1) {
    return microseconds(0);
  }
  if (unit == WaitUnit::Microseconds) {
    return microseconds(count);
  }
  return microseconds(SaturatingProduct(SaturatingProduct(count, MillisecondsPerStep(unit)), 1000));
}

void WaitPumping(int32_t count, int32_t unit) {
  const microseconds duration = WaitDuration(count, unit);
  if (duration <= microseconds(0)) {
    return;
  }
  const steady_clock::time_point start = steady_clock::now();
  const steady_clock::time_point due = duration < steady_clock::time_point::max() - start
                                           ? start + duration
                                           : steady_clock::time_point::max();
  if (QCoreApplication::instance() == nullptr) {
    std::this_thread::sleep_until(due);  // no event loop to keep going
    return;
  }

  // A loop and a timer of this call's own: a wait started inside this one (by
  // a handler that ran during it) ends by its own timer, and this loop ends
  // once control comes back to it after its time is up.
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
    if (steady_clock::now() >= due) {
      loop.quit();
    } else {
      timer.start(NextSlice(due));  // woke early, or the wait is longer than one timer
    }
  });
  timer.start(NextSlice(due));
  loop.exec();
}

}  // namespace vellmora
