// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>

namespace vellmora {

// Paces new attempts to open an X display that could not be opened. Opening fails while the X
// server starts, and while it resets: a server resets when its last client leaves and drops
// the connections that arrive meanwhile. A tool started at such a moment must connect later
// instead of going without windows or keys for good; one attempt a second is enough.
class DisplayRetry {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kInterval = std::chrono::seconds(1);

  // True when an attempt may be made now (the first one always may).
  bool Due(Clock::time_point now = Clock::now()) {
    if (tried_ && now - last_ < kInterval) {
      return false;
    }
    tried_ = true;
    last_ = now;
    return true;
  }

 private:
  bool tried_ = false;
  Clock::time_point last_{};
};

}  // namespace vellmora
