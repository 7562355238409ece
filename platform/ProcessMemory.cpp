#include "platform/ProcessMemory.h"

#include <cerrno>

namespace vellmora {

bool TransferResult::accessDenied() const {
  return !ok && (error == EPERM || error == EACCES);
}

}  // namespace vellmora
