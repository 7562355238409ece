// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/sound/LinuxSoundOutput.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "data/sounds/SoundClips.h"
#include "tests/sound/WaveBytes.h"

namespace vellmora {
namespace {

// Sends everything written to stderr (fd 2) into a temporary file while alive.
class StderrCapture {
 public:
  StderrCapture() : file_(std::tmpfile()), savedStderr_(::dup(STDERR_FILENO)) {
    std::fflush(stderr);
    ::dup2(fileno(file_.get()), STDERR_FILENO);
  }
  ~StderrCapture() { Restore(); }

  // Puts stderr back and returns what was written to it.
  std::string Finish() {
    Restore();
    std::string text;
    std::rewind(file_.get());
    for (int c = std::fgetc(file_.get()); c != EOF; c = std::fgetc(file_.get())) {
      text += static_cast<char>(c);
    }
    return text;
  }

 private:
  void Restore() {
    if (savedStderr_ >= 0) {
      std::fflush(stderr);
      ::dup2(savedStderr_, STDERR_FILENO);
      ::close(savedStderr_);
      savedStderr_ = -1;
    }
  }

  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::unique_ptr<std::FILE, FileCloser> file_;
  int savedStderr_;
};

TEST(LinuxSoundOutputAlsa, PlaysBothClipsWithoutPrintingAnything) {
  // "default" plays when this machine has a device; the other two never open,
  // and ALSA reports each failure through its error handler.
  for (const std::string device : {"default", "hw:97,0", "vellmora_no_such_pcm"}) {
    SCOPED_TRACE(device);
    StderrCapture capture;
    LinuxSoundOutput output(device);
    output.Play(OnSoundClip());
    output.Play(OffSoundClip());
    output.WaitUntilIdle();
    EXPECT_EQ(capture.Finish(), "");
    const LinuxSoundOutput::Counts counts = output.counts();
    EXPECT_EQ(counts.started, 2);
    EXPECT_EQ(counts.rejected, 0);
  }
}

// ALSA's "file" device passes the frames to a file as they are played.
std::string RawFileDevice(const std::string& path) {
  return "file:FILE=" + path + ",FORMAT=raw";
}

std::string TemporaryPath(const std::string& name) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  return ::testing::TempDir() + test->name() + "_" + name;
}

std::vector<std::byte> FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<std::byte> bytes;
  for (int c = file.get(); c != EOF; c = file.get()) {
    bytes.push_back(static_cast<std::byte>(c));
  }
  return bytes;
}

TEST(LinuxSoundOutputAlsa, PlayOnAlsaDeviceWritesEveryFrameOfTheClip) {
  for (const auto& [name, image] :
       {std::pair{"OnSound", OnSoundClip()}, std::pair{"OffSound", OffSoundClip()}}) {
    SCOPED_TRACE(name);
    const std::optional<WaveClip> clip = ParseWaveFile(image);
    ASSERT_TRUE(clip.has_value());
    const std::string path = TemporaryPath(std::string(name) + ".raw");
    const std::atomic<bool> notStopped{false};
    PlayOnAlsaDevice(RawFileDevice(path), *clip, notStopped);
    EXPECT_EQ(FileBytes(path), std::vector<std::byte>(clip->samples.begin(), clip->samples.end()));
    std::remove(path.c_str());
  }
}

TEST(LinuxSoundOutputAlsa, PlayOnAlsaDeviceWritesNothingOnceStopped) {
  const std::optional<WaveClip> clip = ParseWaveFile(OnSoundClip());
  ASSERT_TRUE(clip.has_value());
  const std::string path = TemporaryPath("stopped.raw");
  const std::atomic<bool> stopped{true};
  PlayOnAlsaDevice(RawFileDevice(path), *clip, stopped);
  EXPECT_TRUE(FileBytes(path).empty());
  std::remove(path.c_str());
}

// A player that holds every clip until the test opens the gate, and records what
// it was given. Shared with the playback threads, which may outlive the test's scope.
class GatedPlayer : public std::enable_shared_from_this<GatedPlayer> {
 public:
  struct Played {
    WaveFormat format;
    uint32_t frames;
    bool stopRequestedAtRelease;
    bool releasedByTest;  // false: the gate timed out
  };

  ClipPlayer AsClipPlayer() {
    return
        [self = shared_from_this()](const WaveClip& clip, const std::atomic<bool>& stopRequested) {
          self->Hold(clip, stopRequested);
          return ClipOutcome::Played;
        };
  }

  void Open() {
    const std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

  void WaitUntilEntered(int count) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return entered_ >= count; });
  }

  std::vector<Played> WaitUntilFinished(int count) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return static_cast<int>(played_.size()) >= count; });
    return played_;
  }

  int entered() {
    const std::lock_guard lock(mutex_);
    return entered_;
  }

 private:
  void Hold(const WaveClip& clip, const std::atomic<bool>& stopRequested) {
    std::unique_lock lock(mutex_);
    ++entered_;
    changed_.notify_all();
    // Held until the test opens the gate or the clip is asked to stop, as a playing clip
    // ends; bounded, so that a Play that waits for its clip fails the test instead of
    // hanging it.
    bool released = false;
    for (int slice = 0; slice < 2000 && !released && !stopRequested.load(); ++slice) {
      released = changed_.wait_for(lock, std::chrono::milliseconds(10), [&] { return open_; });
    }
    played_.push_back(
        {clip.format, clip.frameCount(), stopRequested.load(), released || stopRequested.load()});
    changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
  int entered_ = 0;
  std::vector<Played> played_;
};

TEST(LinuxSoundOutput, PlayReturnsWhileTheClipIsStillPlaying) {
  const auto gate = std::make_shared<GatedPlayer>();
  LinuxSoundOutput output(gate->AsClipPlayer());
  output.Play(OnSoundClip());
  gate->WaitUntilEntered(1);
  gate->Open();
  output.WaitUntilIdle();

  const std::vector<GatedPlayer::Played> played = gate->WaitUntilFinished(1);
  ASSERT_EQ(played.size(), 1u);
  EXPECT_TRUE(played[0].releasedByTest);
  EXPECT_FALSE(played[0].stopRequestedAtRelease);
  EXPECT_EQ(played[0].format.bitsPerSample, 16);
  EXPECT_EQ(played[0].format.framesPerSecond, 22050u);
  EXPECT_EQ(played[0].frames, 4470u);
}

// Clips asked for in quick succession (a hotkey switched on, off and on again): the newest two
// are heard, every older one is stopped early, so the last one asked for is always heard.
TEST(LinuxSoundOutput, ANewClipReplacesTheOldestSoTheLastAskedForIsHeard) {
  const auto gate = std::make_shared<GatedPlayer>();
  LinuxSoundOutput output(gate->AsClipPlayer());
  output.Play(OnSoundClip());
  gate->WaitUntilEntered(1);
  output.Play(OffSoundClip());
  gate->WaitUntilEntered(2);
  output.Play(OnSoundClip());  // the first On makes room
  const std::vector<GatedPlayer::Played> first = gate->WaitUntilFinished(1);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_TRUE(first[0].stopRequestedAtRelease);
  EXPECT_EQ(first[0].format.framesPerSecond, 22050u);  // the On clip

  gate->WaitUntilEntered(3);
  gate->Open();
  output.WaitUntilIdle();
  const std::vector<GatedPlayer::Played> played = gate->WaitUntilFinished(3);
  ASSERT_EQ(played.size(), 3u);
  // The Off and the last On play to their end; the On is the one asked for last.
  for (size_t clip : {1u, 2u}) {
    EXPECT_FALSE(played[clip].stopRequestedAtRelease) << clip;
  }
  const auto lastOn = std::find_if(played.begin() + 1, played.end(), [](const auto& p) {
    return p.format.framesPerSecond == 22050u;
  });
  ASSERT_NE(lastOn, played.end());
  EXPECT_FALSE(lastOn->stopRequestedAtRelease);

  const LinuxSoundOutput::Counts counts = output.counts();
  EXPECT_EQ(counts.started, 3);
  EXPECT_EQ(counts.replaced, 1);
  EXPECT_EQ(counts.dropped, 0);
  EXPECT_EQ(counts.mostAtOnce, LinuxSoundOutput::kMostAtOnce);
}

TEST(LinuxSoundOutput, AHeldHotkeyNeverQueuesUpSounds) {
  const auto gate = std::make_shared<GatedPlayer>();
  LinuxSoundOutput output(gate->AsClipPlayer());
  for (int press = 0; press < 10; ++press) {
    output.Play(press % 2 == 0 ? OnSoundClip() : OffSoundClip());
  }
  // Eight stopped early, whenever their threads came to run; the last two are heard.
  const std::vector<GatedPlayer::Played> stopped = gate->WaitUntilFinished(8);
  for (const GatedPlayer::Played& clip : stopped) {
    EXPECT_TRUE(clip.stopRequestedAtRelease);
  }
  gate->Open();
  output.WaitUntilIdle();
  const std::vector<GatedPlayer::Played> played = gate->WaitUntilFinished(10);
  EXPECT_EQ(std::count_if(played.begin(), played.end(),
                          [](const auto& p) { return !p.stopRequestedAtRelease; }),
            LinuxSoundOutput::kMostAtOnce);
  const LinuxSoundOutput::Counts counts = output.counts();
  EXPECT_EQ(counts.started, 10);
  EXPECT_EQ(counts.replaced, 10 - LinuxSoundOutput::kMostAtOnce);
  EXPECT_EQ(counts.mostAtOnce, LinuxSoundOutput::kMostAtOnce);
}

TEST(LinuxSoundOutput, RejectsImagesThatAreNotPlayableClipsWithoutPlaying) {
  const auto gate = std::make_shared<GatedPlayer>();
  gate->Open();
  LinuxSoundOutput output(gate->AsClipPlayer());
  const test::Bytes notAWave = test::ToBytes({'R', 'I', 'F', 'F', 0, 0, 0, 0});
  output.Play({});
  output.Play(notAWave);
  output.Play(OnSoundClip().first(100));
  output.WaitUntilIdle();

  const LinuxSoundOutput::Counts counts = output.counts();
  EXPECT_EQ(counts.rejected, 3);
  EXPECT_EQ(counts.started, 0);
  EXPECT_EQ(gate->entered(), 0);
}

TEST(LinuxSoundOutput, DestroyingTheOutputStopsItsClipsWithoutWaitingForThem) {
  const auto gate = std::make_shared<GatedPlayer>();
  auto output = std::make_unique<LinuxSoundOutput>(gate->AsClipPlayer());
  output->Play(OffSoundClip());
  gate->WaitUntilEntered(1);
  output.reset();  // returns while the clip is held
  gate->Open();

  const std::vector<GatedPlayer::Played> played = gate->WaitUntilFinished(1);
  ASSERT_EQ(played.size(), 1u);
  EXPECT_TRUE(played[0].releasedByTest);
  EXPECT_TRUE(played[0].stopRequestedAtRelease);
  EXPECT_EQ(played[0].frames, 2333u);
}

// A device that plays one clip at a time, as a plain ALSA "hw:" device: a clip that finds it
// held is refused at once; a clip that holds it plays until stopped or until the test ends it.
class ExclusiveDevice : public std::enable_shared_from_this<ExclusiveDevice> {
 public:
  ClipPlayer AsClipPlayer() {
    return [self = shared_from_this()](const WaveClip& clip, const std::atomic<bool>& stop) {
      return self->Play(clip, stop);
    };
  }
  // Waits until the clip of `frames` frames holds the device; false when it did not in time.
  bool WaitUntilHeldBy(uint32_t frames) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return holder_ == frames; });
  }
  void EndClips() {
    const std::lock_guard lock(mutex_);
    ended_ = true;
    changed_.notify_all();
  }
  // The clips heard to their end, by their length; and the clips stopped early.
  std::vector<uint32_t> heard() {
    const std::lock_guard lock(mutex_);
    return heard_;
  }
  int stopped() {
    const std::lock_guard lock(mutex_);
    return stopped_;
  }

 private:
  ClipOutcome Play(const WaveClip& clip, const std::atomic<bool>& stop) {
    std::unique_lock lock(mutex_);
    if (holder_ != 0) {
      return ClipOutcome::DeviceBusy;
    }
    holder_ = clip.frameCount();
    changed_.notify_all();
    for (int slice = 0; slice < 500 && !ended_ && !stop.load(); ++slice) {
      changed_.wait_for(lock, std::chrono::milliseconds(10));
    }
    if (stop.load()) {
      ++stopped_;
    } else {
      heard_.push_back(clip.frameCount());
    }
    holder_ = 0;
    changed_.notify_all();
    return ClipOutcome::Played;
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  uint32_t holder_ = 0;
  bool ended_ = false;
  int stopped_ = 0;
  std::vector<uint32_t> heard_;
};

TEST(LinuxSoundOutput, OnADeviceThatCannotMixTheNewestClipIsHeard) {
  const uint32_t onFrames = ParseWaveFile(OnSoundClip())->frameCount();
  const uint32_t offFrames = ParseWaveFile(OffSoundClip())->frameCount();
  ASSERT_NE(onFrames, offFrames);
  const auto device = std::make_shared<ExclusiveDevice>();
  LinuxSoundOutput output(device->AsClipPlayer());
  output.Play(OnSoundClip());
  ASSERT_TRUE(device->WaitUntilHeldBy(onFrames));
  output.Play(OffSoundClip());  // finds the device held: the On clip gives way
  ASSERT_TRUE(device->WaitUntilHeldBy(offFrames));
  device->EndClips();
  output.WaitUntilIdle();
  EXPECT_EQ(device->heard(), std::vector<uint32_t>{offFrames});
  EXPECT_EQ(device->stopped(), 1);
  EXPECT_EQ(output.counts().replaced, 1);
}

}  // namespace
}  // namespace vellmora
