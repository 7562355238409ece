// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windows/WindowsSoundOutput.h"

#include <windows.h>
// The multimedia calls need the types of windows.h.
#include <mmsystem.h>

namespace vellmora {

void WindowsSoundOutput::Play(std::span<const std::byte> waveFile) {
  if (waveFile.empty()) {
    return;
  }
  // SND_MEMORY reads the image in place while it plays: it lives as long as the program.
  // SND_NODEFAULT: a clip that cannot be played stays silent instead of the system's beep.
  ::PlaySoundW(reinterpret_cast<LPCWSTR>(waveFile.data()), nullptr,
               SND_MEMORY | SND_ASYNC | SND_NODEFAULT);
}

}  // namespace vellmora
