// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SystemPlatform.h"
#include "platform/linux/LinuxDesktop.h"
#include "platform/linux/LinuxProcessMemory.h"
#include "platform/linux/keyboard/LinuxKeyboard.h"
#include "platform/linux/registry/LinuxRegistry.h"
#include "platform/linux/sound/LinuxSoundOutput.h"

namespace vellmora {

// Builds the Linux backends for memory, desktop, keyboard, registry and sound and returns them to
// the caller together in one Platform.
Platform CreateSystemPlatform() {
  Platform platform;
  platform.memory = std::make_unique<LinuxProcessMemory>();
  // Passing no name selects $DISPLAY and connects right here, so this function belongs on the
  // thread that later makes the window queries.
  platform.desktop = std::make_unique<LinuxDesktop>();
  platform.keyboard = std::make_unique<LinuxKeyboard>();
  platform.registry = std::make_unique<LinuxRegistry>();
  platform.sound = std::make_unique<LinuxSoundOutput>();
  return platform;
}

}  // namespace vellmora
