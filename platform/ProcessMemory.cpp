#include "platform/ProcessMemory.h"

#include <cerrno>

namespace vellmora {

bool TransferResult::accessDenied() const {
  return !ok && (error == EPERM || error == EACCES);
}

bool TransferResult::processGone() const {
  return !ok && error == ESRCH;
}

}  // namespace vellmora
