// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ProcessMemory.h"

#include <cerrno>

namespace vellmora {

bool TransferResult::accessDenied() const {
  return !ok && (error == EPERM || error == EACCES);
}

bool TransferResult::processGone() const {
  return !ok && error == ESRCH;
}

size_t ProcessMemory::ReadRanges(int32_t pid, std::span<const ReadRange> ranges) {
  size_t whole = 0;
  while (whole < ranges.size() && Read(pid, ranges[whole].address, ranges[whole].out)) {
    ++whole;
  }
  return whole;
}

}  // namespace vellmora
