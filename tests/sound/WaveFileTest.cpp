// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/sound/WaveFile.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "data/sounds/SoundClips.h"
#include "tests/sound/WaveBytes.h"

namespace vellmora {
namespace {

using test::AppendText;
using test::Bytes;
using test::Chunk;
using test::ChunkWithSizeField;
using test::FormatPayload;
using test::PcmFields;
using test::RiffWave;
using test::ToBytes;

// Exercises ParseWaveFile with small RIFF images built in memory and with the two real clips.
// Clip, With and the other helpers derive variants from a valid 48-byte image, and the
// parameterized suites feed these to the parser: one expects the format and the samples back, the
// other expects nothing. The closing tests check that real clips parse to a view into their own
// bytes and that cut-off copies are refused.
const PcmFields kMono16At8000{};  // 1 channel, 8,000 Hz, 16 bits
const WaveFormat kMono16At8000Format{1, 8000, 16};
// Consistent by design: 2 channels of 1 byte make a block of 2, and 11025 * 2 = 22050 bytes per
// second.
const PcmFields kStereo8At11025{1, 2, 11025, 22050, 2, 8};
// Two whole frames in both formats above, since 16-bit mono and 8-bit stereo each take 2 bytes per
// frame.
const Bytes kFourBytes = ToBytes({0x10, 0x20, 0x30, 0x40});

// The size is 12 bytes of RIFF header, 24 of format chunk and 12 of data chunk, so the RIFF size
// field says 40. Several helpers below depend on these offsets.
Bytes Clip(const PcmFields& fields) {
  return RiffWave({Chunk("fmt ", FormatPayload(fields)), Chunk("data", kFourBytes)});
}

// Works on a copy, so the shared constants stay as they are. The plain function pointer accepts
// only lambdas without captures.
PcmFields With(PcmFields fields, void (*change)(PcmFields&)) {
  change(fields);
  return fields;
}

// Each case prints as its name in test listings instead of as its bytes.
struct ImageCase {
  std::string name;
  Bytes image;

  friend void PrintTo(const ImageCase& c, std::ostream* out) { *out << c.name; }
};

struct AcceptedCase {
  std::string name;
  Bytes image;
  WaveFormat format;

  friend void PrintTo(const AcceptedCase& c, std::ostream* out) { *out << c.name; }
};

class WaveFileAcceptsTest : public ::testing::TestWithParam<AcceptedCase> {};

// Every accepted image holds kFourBytes as its samples.
TEST_P(WaveFileAcceptsTest, FindsTheFormatAndTheSamples) {
  const AcceptedCase& expected = GetParam();
  const std::optional<WaveClip> clip = ParseWaveFile(expected.image);
  // Fatal, because the checks below dereference the result.
  ASSERT_TRUE(clip.has_value());
  EXPECT_EQ(clip->format.channels, expected.format.channels);
  EXPECT_EQ(clip->format.framesPerSecond, expected.format.framesPerSecond);
  EXPECT_EQ(clip->format.bitsPerSample, expected.format.bitsPerSample);
  EXPECT_EQ(Bytes(clip->samples.begin(), clip->samples.end()), kFourBytes);
  // 4 bytes at 2 bytes per frame.
  EXPECT_EQ(clip->frameCount(), 2u);
}

// The RIFF size stays at 40 while the image grows from 48 to 68 bytes, so the parser has to
// tolerate an image longer than its RIFF size says.
Bytes WithTrailingBytes() {
  Bytes image = Clip(kMono16At8000);
  AppendText(image, "not part of the clip");
  return image;
}

// Makes the format chunk 18 bytes long instead of 16, with the two extra bytes holding an
// extension size of zero. Chunk writes the matching size field.
Bytes FormatWithExtensionSize() {
  Bytes format = FormatPayload(kMono16At8000);
  format.push_back(std::byte{0});
  format.push_back(std::byte{0});
  return RiffWave({Chunk("fmt ", format), Chunk("data", kFourBytes)});
}

// Unknown chunks may stand before or between the two needed ones. In the odd-chunk case the parser
// must step 8 + 3 + 1 bytes over the 3-byte payload; without the pad byte it would look for the
// data tag one byte early.
INSTANTIATE_TEST_SUITE_P(
    Images, WaveFileAcceptsTest,
    ::testing::Values(
        AcceptedCase{"Mono16Bit", Clip(kMono16At8000), kMono16At8000Format},
        AcceptedCase{"Stereo8Bit", Clip(kStereo8At11025), {2, 11025, 8}},
        AcceptedCase{
            "ListChunkBeforeFormat",
            RiffWave({Chunk("LIST", ToBytes({'I', 'N', 'F', 'O'})),
                      Chunk("fmt ", FormatPayload(kMono16At8000)), Chunk("data", kFourBytes)}),
            kMono16At8000Format},
        AcceptedCase{"OddChunkFollowedByItsPadByte",
                     RiffWave({Chunk("fmt ", FormatPayload(kMono16At8000)),
                               Chunk("junk", ToBytes({1, 2, 3})), Chunk("data", kFourBytes)}),
                     kMono16At8000Format},
        AcceptedCase{"BytesAfterTheRiffEnd", WithTrailingBytes(), kMono16At8000Format},
        AcceptedCase{"FormatChunkWithExtensionSize", FormatWithExtensionSize(),
                     kMono16At8000Format}),
    [](const auto& info) { return info.param.name; });

class WaveFileRejectsTest : public ::testing::TestWithParam<ImageCase> {};

TEST_P(WaveFileRejectsTest, GivesNothing) {
  EXPECT_FALSE(ParseWaveFile(GetParam().image).has_value());
}

// Meant for counts up to the image size; a larger count would append zero bytes instead of
// cutting.
Bytes FirstBytes(Bytes image, size_t count) {
  image.resize(count);
  return image;
}

// `offset` must lie inside the image, as the index is not checked.
Bytes WithByteChanged(Bytes image, size_t offset, char value) {
  image[offset] = static_cast<std::byte>(value);
  return image;
}

// Raises the RIFF size from 40 to 42 while only 40 bytes follow the field. The low byte alone is
// enough because 42 needs no carry.
Bytes WithRiffSizeBeyondTheImage() {
  Bytes image = Clip(kMono16At8000);
  image[4] = static_cast<std::byte>(std::to_integer<int>(image[4]) + 2);
  return image;
}

// Most cases break one rule and keep the rest consistent, so that another check does not hide the
// one meant. Three 16-bit channels, for example, come with a block of 6 and 48000 bytes per
// second, plus 6 data bytes for one whole frame. The junk chunk of size 0xffffffff targets offset
// arithmetic: in 32 bits, adding its 8 header bytes wraps to 7. The partial frame has 3 data bytes
// where a frame takes 2.
INSTANTIATE_TEST_SUITE_P(
    Images, WaveFileRejectsTest,
    ::testing::Values(
        ImageCase{"Empty", {}},
        ImageCase{"ShorterThanTheRiffHeader", FirstBytes(Clip(kMono16At8000), 11)},
        ImageCase{"NotRiff", WithByteChanged(Clip(kMono16At8000), 3, 'X')},
        ImageCase{"NotWave", WithByteChanged(Clip(kMono16At8000), 11, 'X')},
        ImageCase{"RiffSizeBeyondTheImage", WithRiffSizeBeyondTheImage()},
        ImageCase{"NoDataChunk", RiffWave({Chunk("fmt ", FormatPayload(kMono16At8000))})},
        ImageCase{"NoFormatChunk", RiffWave({Chunk("data", kFourBytes)})},
        ImageCase{"DataBeforeFormat", RiffWave({Chunk("data", kFourBytes),
                                                Chunk("fmt ", FormatPayload(kMono16At8000))})},
        ImageCase{"FormatChunkTooShort",
                  RiffWave({Chunk("fmt ", Bytes(14)), Chunk("data", kFourBytes)})},
        ImageCase{"FloatSamples", Clip(With(kMono16At8000,
                                            [](PcmFields& f) {
                                              f.formatTag = 3;
                                              f.bitsPerSample = 32;
                                              f.blockAlign = 4;
                                              // Agrees with the other fields, 8000 * 4, and the 4
                                              // data bytes form one frame, which leaves the tag
                                              // and the sample width as grounds for refusal.
                                              f.bytesPerSecond = 32000;
                                            }))},
        ImageCase{"ExtensibleFormat",
                  Clip(With(kMono16At8000, [](PcmFields& f) { f.formatTag = 0xfffe; }))},
        ImageCase{"NoChannels", Clip(With(kMono16At8000,
                                          [](PcmFields& f) {
                                            f.channels = 0;
                                            // Zero channels give a zero block and zero bytes per
                                            // second, so the derived fields agree. A parser that
                                            // divided by the block size before checking it would
                                            // divide by zero here.
                                            f.blockAlign = 0;
                                            f.bytesPerSecond = 0;
                                          }))},
        ImageCase{"ThreeChannels",
                  RiffWave({Chunk("fmt ", FormatPayload({1, 3, 8000, 48000, 6, 16})),
                            Chunk("data", Bytes(6))})},
        ImageCase{"TwentyFourBits",
                  RiffWave({Chunk("fmt ", FormatPayload({1, 1, 8000, 24000, 3, 24})),
                            Chunk("data", Bytes(6))})},
        ImageCase{"NoFramesPerSecond", Clip(With(kMono16At8000,
                                                 [](PcmFields& f) {
                                                   f.framesPerSecond = 0;
                                                   // Matches the zero rate, so the mismatch check that
                                                   // BytesPerSecondDisagrees aims at cannot be what
                                                   // refuses this image.
                                                   f.bytesPerSecond = 0;
                                                 }))},
        ImageCase{"BlockAlignDisagrees",
                  Clip(With(kMono16At8000, [](PcmFields& f) { f.blockAlign = 4; }))},
        ImageCase{"BytesPerSecondDisagrees",
                  Clip(With(kMono16At8000, [](PcmFields& f) { f.bytesPerSecond = 8000; }))},
        ImageCase{"DataChunkBeyondTheImage", RiffWave({Chunk("fmt ", FormatPayload(kMono16At8000)),
                                                       ChunkWithSizeField("data", kFourBytes, 6)})},
        ImageCase{
            "ChunkSizeNearFourGigabytes",
            RiffWave({ChunkWithSizeField("junk", {}, 0xffffffff),
                      Chunk("fmt ", FormatPayload(kMono16At8000)), Chunk("data", kFourBytes)})},
        ImageCase{"PartialFrame", RiffWave({Chunk("fmt ", FormatPayload(kMono16At8000)),
                                            Chunk("data", ToBytes({1, 2, 3}))})},
        ImageCase{"EmptyData",
                  RiffWave({Chunk("fmt ", FormatPayload(kMono16At8000)), Chunk("data", {})})}),
    [](const auto& info) { return info.param.name; });

struct ClipCase {
  std::string name;
  // A view only; the clip's bytes must outlive the case.
  std::span<const std::byte> image;
  WaveFormat format;
  size_t dataSize;
};

TEST(WaveFileClips, ReadsBothFeedbackClips) {
  for (const ClipCase& expected : {ClipCase{"OnSound", OnSoundClip(), {1, 22050, 16}, 8940},
                                   ClipCase{"OffSound", OffSoundClip(), {1, 11025, 8}, 2333}}) {
    // Both clips share one test body, so the trace tells which one a failure belongs to.
    SCOPED_TRACE(expected.name);
    const std::optional<WaveClip> clip = ParseWaveFile(expected.image);
    // A failure here ends the whole test, leaving any later clip unchecked.
    ASSERT_TRUE(clip.has_value());
    EXPECT_EQ(clip->format.channels, expected.format.channels);
    EXPECT_EQ(clip->format.framesPerSecond, expected.format.framesPerSecond);
    EXPECT_EQ(clip->format.bitsPerSample, expected.format.bitsPerSample);
    // Comparing addresses shows that the samples are a view into the image, not a copy. The offset
    // is 12 for the RIFF header, 24 for the format chunk and 8 for the data chunk's header.
    EXPECT_EQ(clip->samples.data(), expected.image.data() + 44);
    // 2333 for the second clip, so its pad byte must not be counted as a sample.
    EXPECT_EQ(clip->samples.size(), expected.dataSize);
  }
}

TEST(WaveFileClips, RejectsEveryTruncationOfTheClips) {
  for (const auto& [name, image] :
       {std::pair{"OnSound", OnSoundClip()}, std::pair{"OffSound", OffSoundClip()}}) {
    // The cuts fall at structural borders: inside the RIFF header, after it, after the format
    // chunk's header, after its payload and after the data chunk's header. The last one matters
    // most for the 8-bit clip, where it removes just the pad byte: all samples are still there,
    // but the RIFF size reaches past the end.
    for (size_t length : {size_t{0}, size_t{4}, size_t{12}, size_t{20}, size_t{36}, size_t{44},
                          image.size() / 2, image.size() - 1}) {
      SCOPED_TRACE(std::string(name) + " cut to " + std::to_string(length) + " bytes");
      // Not fatal, so the remaining lengths are still tried after a failure.
      EXPECT_FALSE(ParseWaveFile(image.first(length)).has_value());
    }
  }
}

}  // namespace
}  // namespace vellmora
