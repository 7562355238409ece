// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppContext.h"

namespace vellmora {

AppContext::AppContext(Platform platformServices)
    : platform(std::move(platformServices)),
      memory(*platform.memory),
      history(memory),
      discovery(*platform.desktop),
      hotkeys(*platform.keyboard),
      sounds(platform.sound.get()) {
  memory.SetRecorder(&history);
}

}  // namespace vellmora
