// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/ProcessMemory.h"
#include "platform/windows/WindowsErrors.h"

namespace vellmora {
namespace {

// Wine gives every program every right, so a refused OpenProcess is seen only on Windows (a
// game run as administrator, the modifier not): what the player is told depends on this
// mapping alone.
TEST(WindowsErrorsTest, RefusalsGoneProcessesAndMissingMemoryStayApart) {
  enum class Means { Refused, Gone, Fault, Other };
  struct Case {
    DWORD error;
    int errnoValue;
    Means means;
  };
  for (const Case c : {
           Case{ERROR_ACCESS_DENIED, EACCES, Means::Refused},
           Case{ERROR_PRIVILEGE_NOT_HELD, EPERM, Means::Refused},
           Case{ERROR_INVALID_PARAMETER, ESRCH, Means::Gone},  // OpenProcess of an unknown id
           Case{ERROR_INVALID_HANDLE, ESRCH, Means::Gone},
           Case{ERROR_PARTIAL_COPY, EFAULT, Means::Fault},
           Case{ERROR_NOACCESS, EFAULT, Means::Fault},
           Case{ERROR_INVALID_ADDRESS, EFAULT, Means::Fault},
           Case{ERROR_NOT_ENOUGH_MEMORY, EIO, Means::Other},
           Case{ERROR_GEN_FAILURE, EIO, Means::Other},
       }) {
    SCOPED_TRACE(c.error);
    const int mapped = ErrnoOfWindowsError(c.error);
    EXPECT_EQ(mapped, c.errnoValue);
    const TransferResult result = TransferResult::Failure(mapped);
    EXPECT_EQ(result.accessDenied(), c.means == Means::Refused);
    EXPECT_EQ(result.processGone(), c.means == Means::Gone);
  }
  EXPECT_EQ(ErrnoOfWindowsError(ERROR_SUCCESS), 0);
}

}  // namespace
}  // namespace vellmora
