// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/sounds/SoundClips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/sound/WaveBytes.h"

namespace vellmora {
namespace {

using test::ReadLe;
using test::ReadTag;

// Checks the bytes of two built-in WAV clips against hand-written expectations. One ClipLayout per
// clip carries the expected numbers, and the parameterized tests run once for each: header fields,
// chunk walk, loudness and pitch direction. The last two decode the PCM data through Samples
// before measuring it. Two plain tests then cover what the layouts leave out, the INFO list in the
// first clip and the stable addresses of both.
struct ClipLayout {
  std::string name;
  std::function<std::span<const std::byte>()> clip;
  size_t fileSize;
  uint32_t framesPerSecond;
  uint16_t bitsPerSample;
  // Leaves out the pad byte: the 8-bit clip has 2333 data bytes, and 44 + 2333 + 1 gives its file
  // size of 2378.
  uint32_t dataSize;
  std::vector<std::string> chunkIds;  // in file order
  bool pitchRises;

  // Names the case in test listings instead of dumping its bytes.
  friend void PrintTo(const ClipLayout& layout, std::ostream* out) { *out << layout.name; }
};

// Samples scaled to -1..1 (8-bit clips are unsigned around 128), read straight
// from the canonical 44-byte header layout.
std::vector<double> Samples(const ClipLayout& layout) {
  // The clip must hold at least 44 + dataSize bytes, because subspan does not check its range.
  const auto data = layout.clip().subspan(44, layout.dataSize);
  std::vector<double> samples;
  if (layout.bitsPerSample == 16) {
    for (size_t offset = 0; offset + 1 < data.size(); offset += 2) {
      // The cast to int16_t restores the sign that ReadLe drops: bytes 00 80 read as 0x8000,
      // become -32768 and scale to -1.0.
      samples.push_back(static_cast<int16_t>(ReadLe(data, offset, 2)) / 32768.0);
    }
  } else {
    for (std::byte sample : data) {
      // Byte 0 gives -1.0, 128 gives 0 and 255 gives about 0.992.
      samples.push_back((std::to_integer<int>(sample) - 128) / 128.0);
    }
  }
  return samples;
}

// Sign changes per second between two times: twice the pitch of a plain tone.
double CrossingsPerSecond(const std::vector<double>& samples, uint32_t rate, double from,
                          double to) {
  const auto first = static_cast<size_t>(from * rate);
  const auto last = static_cast<size_t>(to * rate);
  int crossings = 0;
  // Starts one past `first` because each step looks back at the previous sample. `last` must not
  // exceed the number of samples.
  for (size_t i = first + 1; i < last; ++i) {
    // Zero counts as positive, so a wave that touches zero from above and goes back up adds no
    // crossing.
    crossings += (samples[i - 1] < 0) != (samples[i] < 0);
  }
  // Over a window of 0.05 s one crossing is worth 20 per second, which is the resolution of the
  // result.
  return crossings / (to - from);
}

class SoundClipTest : public ::testing::TestWithParam<ClipLayout> {};

TEST_P(SoundClipTest, HeaderDescribesMonoPcmOfTheExpectedLayout) {
  const ClipLayout& layout = GetParam();
  const auto clip = layout.clip();
  // Fatal, so the field reads below do not run on a clip of the wrong size.
  ASSERT_EQ(clip.size(), layout.fileSize);

  EXPECT_EQ(ReadTag(clip, 0), "RIFF");
  // The RIFF size leaves out its own field and the tag before it: 9058 - 8 = 9050 for the 16-bit
  // clip.
  EXPECT_EQ(ReadLe(clip, 4, 4), layout.fileSize - 8);
  EXPECT_EQ(ReadTag(clip, 8), "WAVE");
  EXPECT_EQ(ReadTag(clip, 12), "fmt ");
  EXPECT_EQ(ReadLe(clip, 16, 4), 16u);
  EXPECT_EQ(ReadLe(clip, 20, 2), 1u) << "PCM";
  EXPECT_EQ(ReadLe(clip, 22, 2), 1u) << "channels";
  EXPECT_EQ(ReadLe(clip, 24, 4), layout.framesPerSecond);
  // Bytes per frame, which equals bytes per sample only because the clips are mono.
  const uint32_t blockAlign = layout.bitsPerSample / 8;
  EXPECT_EQ(ReadLe(clip, 28, 4), layout.framesPerSecond * blockAlign) << "bytes per second";
  EXPECT_EQ(ReadLe(clip, 32, 2), blockAlign);
  EXPECT_EQ(ReadLe(clip, 34, 2), layout.bitsPerSample);
  EXPECT_EQ(ReadTag(clip, 36), "data");
  EXPECT_EQ(ReadLe(clip, 40, 4), layout.dataSize);
}

TEST_P(SoundClipTest, ChunksFillTheFileExactlyWithPaddingAfterOddChunks) {
  const ClipLayout& layout = GetParam();
  const auto clip = layout.clip();
  std::vector<std::string> ids;
  // Skips the RIFF tag, the size and the WAVE tag, so the walk begins at the first chunk.
  size_t offset = 12;
  while (offset + 8 <= clip.size()) {
    ids.push_back(ReadTag(clip, offset));
    const uint32_t size = ReadLe(clip, offset + 4, 4);
    offset += 8 + size;
    // The size field does not count the pad byte. In the 8-bit clip the data chunk starts at 36
    // and ends at 36 + 8 + 2333 = 2377; the pad byte there brings the offset to 2378, the file
    // size.
    if (size % 2 != 0) {
      ASSERT_LT(offset, clip.size()) << "pad byte of " << ids.back() << " missing";
      EXPECT_EQ(clip[offset], std::byte{0}) << "pad byte of " << ids.back();
      ++offset;
    }
  }
  // A chunk size that overshoots the end, or stray bytes too few for another chunk header, would
  // leave the two unequal.
  EXPECT_EQ(offset, clip.size());
  EXPECT_EQ(ids, layout.chunkIds);
}

TEST_P(SoundClipTest, SamplesAreAudibleWithoutClippingOrClicks) {
  const ClipLayout& layout = GetParam();
  const std::vector<double> samples = Samples(layout);
  // Also guards the division by the sample count and the front and back accesses below, since the
  // expected counts, 4470 and 2333, are not zero.
  ASSERT_EQ(samples.size(), layout.dataSize / (layout.bitsPerSample / 8));

  double peak = 0;
  double energy = 0;
  for (double sample : samples) {
    peak = std::max(peak, std::abs(sample));
    energy += sample * sample;
  }
  const double rms = std::sqrt(energy / samples.size());
  EXPECT_GT(rms, 0.05) << "too quiet";
  EXPECT_GT(peak, 0.3) << "too quiet";
  EXPECT_LT(peak, 0.95) << "at or near full scale";
  // Soft attack and decay: the clip starts and ends near silence.
  EXPECT_LT(std::abs(samples.front()), 0.02);
  // For the 8-bit clip 0.02 allows two steps from the middle (2 / 128 = 0.0156) but not three.
  EXPECT_LT(std::abs(samples.back()), 0.02);
}

TEST_P(SoundClipTest, PitchMovesInTheClipsDirection) {
  const ClipLayout& layout = GetParam();
  const std::vector<double> samples = Samples(layout);
  // Both windows last 0.05 s and lie inside the clips, which run for about 0.20 s and 0.21 s.
  const double early = CrossingsPerSecond(samples, layout.framesPerSecond, 0.01, 0.06);
  const double late = CrossingsPerSecond(samples, layout.framesPerSecond, 0.11, 0.16);
  if (layout.pitchRises) {
    // The 1.3 margin keeps a few miscounted crossings from deciding the direction. Crossings are
    // twice the pitch in both windows, so the ratio needs no conversion.
    EXPECT_GT(late, early * 1.3);
  } else {
    EXPECT_GT(early, late * 1.3);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Clips, SoundClipTest,
    ::testing::Values(
        ClipLayout{"OnSound", OnSoundClip, 9058, 22050, 16, 8940, {"fmt ", "data", "LIST"}, true},
        ClipLayout{"OffSound", OffSoundClip, 2378, 11025, 8, 2333, {"fmt ", "data"}, false}),
    [](const auto& info) { return info.param.name; });

TEST(SoundClips, OnSoundNamesItselfInAnInfoList) {
  const auto clip = OnSoundClip();
  // The list follows the data chunk directly, as 8940 is even and needs no pad byte.
  const size_t list = 44 + 8940;
  ASSERT_EQ(ReadTag(clip, list), "LIST");
  const uint32_t listSize = ReadLe(clip, list + 4, 4);
  ASSERT_EQ(list + 8 + listSize, clip.size());
  EXPECT_EQ(ReadTag(clip, list + 8), "INFO");

  // The entries fill the list exactly; the name entry holds "OnSound".
  std::string name;
  // Skips the LIST tag, its size and the INFO tag to reach the first entry.
  size_t offset = list + 12;
  while (offset < clip.size()) {
    const std::string id = ReadTag(clip, offset);
    const uint32_t size = ReadLe(clip, offset + 4, 4);
    // Keeps the character loop below inside the clip when an entry claims too many bytes.
    ASSERT_LE(offset + 8 + size, clip.size()) << id;
    if (id == "INAM") {
      // Stops at the first NUL, so a terminator counted in the entry's size does not end up in the
      // name.
      for (size_t i = 0; i < size && clip[offset + 8 + i] != std::byte{0}; ++i) {
        name += static_cast<char>(clip[offset + 8 + i]);
      }
    }
    offset += 8 + size + size % 2;
  }
  EXPECT_EQ(offset, clip.size());
  EXPECT_EQ(name, "OnSound");
}

TEST(SoundClips, AccessorsReturnTheSameProgramLifetimeBytes) {
  // Equal addresses from separate calls show that the accessor does not build a new copy each
  // time.
  EXPECT_EQ(OnSoundClip().data(), OnSoundClip().data());
  EXPECT_EQ(OffSoundClip().data(), OffSoundClip().data());
  EXPECT_NE(OnSoundClip().data(), OffSoundClip().data());
}

}  // namespace
}  // namespace vellmora
