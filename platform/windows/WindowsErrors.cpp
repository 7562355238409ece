// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windows/WindowsErrors.h"

#include <windows.h>

#include <cerrno>

namespace vellmora {

int ErrnoOfWindowsError(uint32_t windowsError) {
  switch (windowsError) {
    case ERROR_SUCCESS:
      return 0;
    // OpenProcess and the transfers refuse a process of a higher integrity level (a game run
    // as administrator) with ERROR_ACCESS_DENIED.
    case ERROR_ACCESS_DENIED:
      return EACCES;
    case ERROR_PRIVILEGE_NOT_HELD:
      return EPERM;
    // OpenProcess names an unknown process id an invalid parameter; a handle whose process
    // has gone is invalid.
    case ERROR_INVALID_PARAMETER:
    case ERROR_INVALID_HANDLE:
      return ESRCH;
    // A transfer that ran into a page that is not committed, or not readable, stops there.
    case ERROR_PARTIAL_COPY:
    case ERROR_NOACCESS:
    case ERROR_INVALID_ADDRESS:
      return EFAULT;
    default:
      return EIO;
  }
}

}  // namespace vellmora
