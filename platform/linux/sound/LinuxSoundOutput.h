// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "platform/SoundOutput.h"
#include "platform/linux/sound/WaveFile.h"

namespace vellmora {

// How a clip's playback ended: played (to its end, until stopped, or given up on a failure),
// or not begun because another clip holds a device that cannot mix.
enum class ClipOutcome { Played, DeviceBusy };

// Plays one clip to its end, or until `stopRequested` turns true, on the calling
// thread. Failures end the playback quietly.
using ClipPlayer =
    std::function<ClipOutcome(const WaveClip& clip, const std::atomic<bool>& stopRequested)>;

// Plays one clip on the ALSA PCM device `deviceName` ("default", "hw:0,0", ...):
// opens it without waiting for a busy device, writes the frames, drains and closes.
ClipOutcome PlayOnAlsaDevice(const std::string& deviceName, const WaveClip& clip,
                             const std::atomic<bool>& stopRequested);

// Plays WAV clips through ALSA, each on a detached thread of its own, so Play
// returns at once. At most kMostAtOnce clips are heard together; a Play beyond
// that stops the oldest, so the clip asked for last is always heard (On, Off, On
// in quick succession ends with On) and a held hotkey never queues up sounds.
// A device that plays one clip at a time (a plain ALSA "hw:" device) refuses a
// clip while another holds it: the newer clip then stops the older ones, waits
// until they have closed the device and opens it again, so it is still the
// newest that is heard.
// Without a sound device
// every clip fails to open at once and nothing is printed: ALSA's diagnostics,
// which it writes to stderr, are discarded.
class LinuxSoundOutput final : public SoundOutput {
 public:
  static constexpr int kMostAtOnce = 2;
  // How long a clip refused by a busy device waits for the older clips to close it.
  static constexpr int kBusyDeviceWaitMs = 1000;

  // What Play has done so far.
  struct Counts {
    int started = 0;     // clips handed to a playback thread
    int replaced = 0;    // clips stopped early to make room for a newer one
    int dropped = 0;     // valid clips not played (no thread could be started)
    int rejected = 0;    // images that are not a playable WAV clip
    int mostAtOnce = 0;  // the largest number of clips that were playing together
  };

  explicit LinuxSoundOutput(std::string alsaDeviceName = "default");
  // Plays through `player` instead of ALSA.
  explicit LinuxSoundOutput(ClipPlayer player);
  // Asks the clips still playing to stop early; does not wait for them.
  ~LinuxSoundOutput() override;

  LinuxSoundOutput(const LinuxSoundOutput&) = delete;
  LinuxSoundOutput& operator=(const LinuxSoundOutput&) = delete;

  void Play(std::span<const std::byte> waveFile) override;

  // Blocks until no clip started by this object is playing.
  void WaitUntilIdle();
  Counts counts() const;

 private:
  struct Shared;  // kept alive by the object and by every playback thread

  ClipPlayer player_;
  std::shared_ptr<Shared> shared_;
};

}  // namespace vellmora
