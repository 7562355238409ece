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
  QObject::connect(&beats, &TimerBeats::beatStarting, &beats,
                   [this](int periodMs) { tickReads.BeginBeat(periodMs); });
  QObject::connect(&beats, &TimerBeats::beatEnded, &beats, [this] { tickReads.EndBeat(); });
}

}  // namespace vellmora
