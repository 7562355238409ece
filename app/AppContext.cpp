// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppContext.h"

namespace vellmora {

AppContext::AppContext(Platform platformServices)
    : platform(std::move(platformServices)),
      tickReads(*platform.memory),
      memory(tickReads),
      history(memory),
      discovery(*platform.desktop),
      hotkeys(*platform.keyboard),
      sounds(platform.sound.get()),
      refreshTimers(beats) {
  memory.SetRecorder(&history);
  QObject::connect(&beats, &TimerBeats::wakeStarting, &beats,
                   [this](const std::vector<int>& periods) { tickReads.BeginBeats(periods); });
  QObject::connect(&beats, &TimerBeats::wakeEnded, &beats, [this] { tickReads.EndBeat(); });
}

}  // namespace vellmora
