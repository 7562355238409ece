// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/sound/LinuxSoundOutput.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace vellmora {

struct LinuxSoundOutput::Shared {
  struct Clip {
    uint64_t serial = 0;  // in the order Play was called
    std::shared_ptr<std::atomic<bool>> stop;
    bool operator==(const Clip&) const = default;
  };

  std::mutex mutex;
  std::condition_variable idle;
  uint64_t nextSerial = 0;
  std::set<uint64_t> running;  // the serials of the playback threads not yet finished
  Counts counts;
  // The clips being heard, oldest first. A replaced clip leaves the list at once and its
  // thread ends soon after.
  std::deque<Clip> sounding;

  void Forget(const Clip& clip) { std::erase(sounding, clip); }
  void Finished(const Clip& clip) {
    Forget(clip);
    running.erase(clip.serial);
    idle.notify_all();
  }
  // Stops every clip asked for before `clip` and waits (bounded) until their threads have
  // ended, which closes the device they held.
  void StopOlderClips(const Clip& clip, std::unique_lock<std::mutex>& lock) {
    while (!sounding.empty() && sounding.front().serial < clip.serial) {
      sounding.front().stop->store(true);
      sounding.pop_front();
      ++counts.replaced;
    }
    idle.wait_for(lock, std::chrono::milliseconds(kBusyDeviceWaitMs),
                  [&] { return running.empty() || *running.begin() >= clip.serial; });
  }
};

namespace {

// Frames written per call, about 50 ms, so a stop request is noticed soon.
constexpr uint32_t kChunksPerSecond = 20;
// The device's buffer: enough to ride out scheduling hiccups, short enough to stop soon.
constexpr unsigned kLatencyMicroseconds = 100'000;

void DiscardAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

struct PcmCloser {
  void operator()(snd_pcm_t* pcm) const { snd_pcm_close(pcm); }
};
using PcmHandle = std::unique_ptr<snd_pcm_t, PcmCloser>;

}  // namespace

ClipOutcome PlayOnAlsaDevice(const std::string& deviceName, const WaveClip& clip,
                             const std::atomic<bool>& stopRequested) {
  // Opening without blocking fails at once on a device that another program holds
  // instead of waiting for it; the writes below then block as usual.
  snd_pcm_t* rawPcm = nullptr;
  if (const int opened =
          snd_pcm_open(&rawPcm, deviceName.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
      opened < 0) {
    return opened == -EBUSY ? ClipOutcome::DeviceBusy : ClipOutcome::Played;
  }
  const PcmHandle pcm(rawPcm);
  const snd_pcm_format_t format =
      clip.format.bitsPerSample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE;
  if (snd_pcm_nonblock(pcm.get(), 0) < 0 ||
      snd_pcm_set_params(pcm.get(), format, SND_PCM_ACCESS_RW_INTERLEAVED, clip.format.channels,
                         clip.format.framesPerSecond, 1, kLatencyMicroseconds) < 0) {
    return ClipOutcome::Played;
  }

  const uint32_t bytesPerFrame = clip.format.bytesPerFrame();
  const uint32_t framesPerChunk = std::max(clip.format.framesPerSecond / kChunksPerSecond, 1u);
  uint32_t written = 0;
  while (written < clip.frameCount() && !stopRequested.load()) {
    const uint32_t frames = std::min(framesPerChunk, clip.frameCount() - written);
    snd_pcm_sframes_t result =
        snd_pcm_writei(pcm.get(), clip.samples.data() + size_t{written} * bytesPerFrame, frames);
    if (result < 0) {
      // An underrun, a suspend or an interrupted write is recovered from; any other
      // error ends the clip.
      if (snd_pcm_recover(pcm.get(), static_cast<int>(result), 1) < 0) {
        return ClipOutcome::Played;
      }
      continue;
    }
    written += static_cast<uint32_t>(result);
  }
  if (stopRequested.load()) {
    snd_pcm_drop(pcm.get());
  } else {
    snd_pcm_drain(pcm.get());
  }
  return ClipOutcome::Played;
}

LinuxSoundOutput::LinuxSoundOutput(std::string alsaDeviceName)
    : LinuxSoundOutput(
          ClipPlayer([deviceName = std::move(alsaDeviceName)](
                         const WaveClip& clip, const std::atomic<bool>& stopRequested) {
            return PlayOnAlsaDevice(deviceName, clip, stopRequested);
          })) {
  // ALSA prints its diagnostics (a missing device, an unknown PCM name) to stderr
  // through one process-wide handler. The tool treats sound as optional, so they
  // are discarded. The handler stays in place after this object is gone: clips
  // still finishing may report through it.
  snd_lib_error_set_handler(&DiscardAlsaMessage);
}

LinuxSoundOutput::LinuxSoundOutput(ClipPlayer player)
    : player_(std::move(player)), shared_(std::make_shared<Shared>()) {}

LinuxSoundOutput::~LinuxSoundOutput() {
  const std::lock_guard lock(shared_->mutex);
  for (const Shared::Clip& clip : shared_->sounding) {
    clip.stop->store(true);
  }
}

void LinuxSoundOutput::Play(std::span<const std::byte> waveFile) {
  const std::optional<WaveClip> parsed = ParseWaveFile(waveFile);
  Shared::Clip clip{0, std::make_shared<std::atomic<bool>>(false)};
  {
    const std::lock_guard lock(shared_->mutex);
    if (!parsed) {
      ++shared_->counts.rejected;
      return;
    }
    // The clip asked for last is the one the player must hear (On, Off, On ends with On):
    // room is made by stopping the oldest clips.
    while (static_cast<int>(shared_->sounding.size()) >= kMostAtOnce) {
      shared_->sounding.front().stop->store(true);
      shared_->sounding.pop_front();
      ++shared_->counts.replaced;
    }
    clip.serial = shared_->nextSerial++;
    shared_->sounding.push_back(clip);
    shared_->running.insert(clip.serial);
    ++shared_->counts.started;
    shared_->counts.mostAtOnce =
        std::max(shared_->counts.mostAtOnce, static_cast<int>(shared_->sounding.size()));
  }

  // The thread owns everything it uses, so it outlives this object safely: a copy
  // of the samples (a few kilobytes), of the player, and a share of the state.
  std::vector<std::byte> samples(parsed->samples.begin(), parsed->samples.end());
  const WaveFormat format = parsed->format;
  try {
    std::thread([samples = std::move(samples), format, player = player_, shared = shared_, clip] {
      const WaveClip wave{format, samples};
      if (player(wave, *clip.stop) == ClipOutcome::DeviceBusy && !clip.stop->load()) {
        // An older clip holds a device that cannot mix: it gives way to this newer one.
        {
          std::unique_lock lock(shared->mutex);
          shared->StopOlderClips(clip, lock);
        }
        player(wave, *clip.stop);
      }
      const std::lock_guard lock(shared->mutex);
      shared->Finished(clip);
    }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: the clip is not played.
    const std::lock_guard lock(shared_->mutex);
    shared_->Finished(clip);
    --shared_->counts.started;
    ++shared_->counts.dropped;
  }
}

void LinuxSoundOutput::WaitUntilIdle() {
  std::unique_lock lock(shared_->mutex);
  shared_->idle.wait(lock, [this] { return shared_->running.empty(); });
}

LinuxSoundOutput::Counts LinuxSoundOutput::counts() const {
  const std::lock_guard lock(shared_->mutex);
  return shared_->counts;
}

}  // namespace vellmora
