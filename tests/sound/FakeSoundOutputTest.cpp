// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fake/FakeSoundOutput.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "data/sounds/SoundClips.h"

namespace vellmora {
namespace {

TEST(FakeSoundOutput, RecordsEachPlayInOrder) {
  FakeSoundOutput sound;
  // Played through the base interface, as callers holding a SoundOutput do, while the records are
  // read from the fake itself.
  SoundOutput& output = sound;
  output.Play(OnSoundClip());
  output.Play(OffSoundClip());
  output.Play(OnSoundClip());

  const std::vector<std::span<const std::byte>> plays = sound.Plays();
  ASSERT_EQ(plays.size(), 3u);
  // Addresses are compared, not samples: the recorded span must point at the clip's own storage.
  EXPECT_EQ(plays[0].data(), OnSoundClip().data());
  EXPECT_EQ(plays[1].data(), OffSoundClip().data());
  EXPECT_EQ(plays[2].data(), OnSoundClip().data());
  EXPECT_EQ(sound.PlayCount(OnSoundClip()), 2);
  EXPECT_EQ(sound.PlayCount(OffSoundClip()), 1);

  sound.ClearPlays();
  EXPECT_TRUE(sound.Plays().empty());
  EXPECT_EQ(sound.PlayCount(OnSoundClip()), 0);
}

TEST(FakeSoundOutput, CountsAClipByItsAddressAndSize) {
  FakeSoundOutput sound;
  sound.Play(OnSoundClip());
  // Equal bytes at another address: a count that compared contents would give 1 here.
  const std::vector<std::byte> copy(OnSoundClip().begin(), OnSoundClip().end());
  EXPECT_EQ(sound.PlayCount(copy), 0);
  // Same address but shorter, so only the size tells it from the recorded clip.
  EXPECT_EQ(sound.PlayCount(OnSoundClip().first(44)), 0);
  EXPECT_EQ(sound.PlayCount(OnSoundClip()), 1);
}

TEST(FakeSoundOutput, KeepsEveryPlayFromSeveralThreads) {
  FakeSoundOutput sound;
  {
    // The jthreads join when this block closes, so the count below sees all 4 * 250 = 1000 plays;
    // a lost record would make it smaller.
    std::vector<std::jthread> threads;
    for (int thread = 0; thread < 4; ++thread) {
      threads.emplace_back([&sound] {
        for (int play = 0; play < 250; ++play) {
          sound.Play(OffSoundClip());
        }
      });
    }
  }
  EXPECT_EQ(sound.PlayCount(OffSoundClip()), 1000);
}

}  // namespace
}  // namespace vellmora
