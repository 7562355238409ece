// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What every end-to-end test of the window needs: waiting while the window's event loop
// runs, and a main() that keeps the tool's own widgets off screen.

#include <cstdint>
#include <functional>
#include <optional>

namespace vellmora {
class FormTimer;
}

namespace vellmora::test {

// Runs the event loop until `condition` holds; false when `timeoutMs` passed first.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs);
// Runs the event loop for `milliseconds`.
void RunFor(int milliseconds);
// Runs the event loop for `milliseconds` as the tool's own loop runs it, asleep between
// events (RunFor looks every few milliseconds): for runs that measure the tool's CPU use.
void RunLikeTheTool(int milliseconds);
// What `read` gives right after each tick of `timer`, until it gives `wanted` or `timeoutMs`
// have passed: the value read last, nothing when no tick came. A lock's effect on a value the
// stand-in takes away again within its next frame is seen there, where a poll of the game
// may come round too late on a loaded machine.
std::optional<int32_t> ReadAfterTicksUntil(const FormTimer& timer,
                                           const std::function<int32_t()>& read, int32_t wanted,
                                           int timeoutMs);

// Starts Qt with the off-screen platform (chosen by argument, not by the environment,
// which the stand-in would inherit: only the stand-in needs the display) and runs the
// GoogleTest tests.
int RunOffscreenTests(int argc, char* argv[]);

}  // namespace vellmora::test
