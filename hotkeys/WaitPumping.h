// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>

namespace vellmora {

// The units a wait is counted in; any other unit value counts that many
// milliseconds per step.
namespace WaitUnit {
inline constexpr int32_t Milliseconds = 0;
inline constexpr int32_t Microseconds = 1;
inline constexpr int32_t Seconds = 2;
inline constexpr int32_t Minutes = 3;
inline constexpr int32_t Hours = 4;
inline constexpr int32_t Days = 5;
}  // namespace WaitUnit

// How long a wait of `count` steps of `unit` lasts; zero or less for a wait
// that does not happen (a count below 1, a negative unit).
std::chrono::microseconds WaitDuration(int32_t count, int32_t unit);

// Waits that long while the calling thread's events keep being handled: the
// window repaints, takes clicks and runs its timers (and hotkey presses), so
// other handlers may run inside the wait, this one included. Returns at once,
// handling nothing, when the wait does not happen.
void WaitPumping(int32_t count, int32_t unit = WaitUnit::Milliseconds);

}  // namespace vellmora
