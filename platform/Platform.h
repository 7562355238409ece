// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "platform/Desktop.h"
#include "platform/Keyboard.h"
#include "platform/ProcessMemory.h"
#include "platform/Registry.h"
#include "platform/SoundOutput.h"

namespace vellmora {

// The platform services of one run, created once in main() (or by a test) and
// handed to everything that needs them. A service not built yet is null.
struct Platform {
  std::unique_ptr<ProcessMemory> memory;
  std::unique_ptr<Desktop> desktop;
  std::unique_ptr<Keyboard> keyboard;
  std::unique_ptr<Registry> registry;
  std::unique_ptr<SoundOutput> sound;
};

}  // namespace vellmora
