#include "platform/SystemPlatform.h"
#include "platform/linux/LinuxDesktop.h"
#include "platform/linux/LinuxProcessMemory.h"

namespace vellmora {

Platform CreateSystemPlatform() {
  Platform platform;
  platform.memory = std::make_unique<LinuxProcessMemory>();
  platform.desktop = std::make_unique<LinuxDesktop>();
  return platform;
}

}  // namespace vellmora
