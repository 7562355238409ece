// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Platform.h"

namespace vellmora {

// The services of the machine the program runs on; the backend is chosen by the build.
Platform CreateSystemPlatform();

}  // namespace vellmora
