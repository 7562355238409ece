// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace vellmora {

// The errno value the platform interfaces report for a Windows error code (GetLastError):
// refused rights as EACCES/EPERM, a process that is not there as ESRCH, memory that is not
// there or not readable as EFAULT, anything else as EIO. Callers tell a game they may not
// open (run as administrator) from one that quit by these values, as on Linux.
int ErrnoOfWindowsError(uint32_t windowsError);

}  // namespace vellmora
