// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SystemPlatform.h"
#include "platform/windows/WindowsDesktop.h"
#include "platform/windows/WindowsKeyboard.h"
#include "platform/windows/WindowsProcessMemory.h"
#include "platform/windows/WindowsRegistry.h"
#include "platform/windows/WindowsSoundOutput.h"

namespace vellmora {

Platform CreateSystemPlatform() {
  Platform platform;
  platform.memory = std::make_unique<WindowsProcessMemory>();
  platform.desktop = std::make_unique<WindowsDesktop>();
  platform.keyboard = std::make_unique<WindowsKeyboard>();
  platform.registry = std::make_unique<WindowsRegistry>();
  platform.sound = std::make_unique<WindowsSoundOutput>();
  return platform;
}

}  // namespace vellmora
