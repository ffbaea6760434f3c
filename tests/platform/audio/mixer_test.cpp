// The mixer on its own: the command ring between the two threads.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/audio/spsc_ring.h"

namespace {

TEST(MixerTest, AFullRingRefusesAndKeepsOrder) {
  audio::Mixer mixer(4, 4);
  auto clip = audio::AudioClip::FromSamples("one", 1, 48000, std::vector<float>(100, 1.0f));
  audio::MixerCommand play;
  play.kind = audio::MixerCommand::Kind::Play;
  play.clip = clip.get();
  play.gainLeft = play.gainRight = 1;
  int pushed = 0;
  for (int i = 0; i < 6; ++i) {
    play.voice = i % 4;
    play.playId = static_cast<std::uint32_t>(i + 1);
    // Push's result counts as 0 or 1. The last two pushes, ids 5 and 6 for voices 0 and 1, are
    // refused, so those voices still report ids 1 and 2 below.
    pushed += mixer.Push(play);
  }
  EXPECT_EQ(pushed, 4);
  // Commands wait in the ring until Render takes them.
  EXPECT_EQ(mixer.ProcessedSequence(), 0u);
  float out[2 * 8];
  mixer.Render(out, 8);
  EXPECT_EQ(mixer.ProcessedSequence(), 4u);
  EXPECT_FLOAT_EQ(out[0], 4.0f);  // four voices of 1.0
  for (int v = 0; v < 4; ++v) {
    EXPECT_EQ(mixer.Status(v).playId, static_cast<std::uint32_t>(v + 1));
    EXPECT_TRUE(mixer.Status(v).active);
    EXPECT_EQ(mixer.Status(v).position, 8);
  }
  // Room again: the next play takes over voice 0.
  play.voice = 0;
  play.playId = 9;
  EXPECT_TRUE(mixer.Push(play));
  mixer.Render(out, 1);
  EXPECT_EQ(mixer.Status(0).playId, 9u);
  // A new play starts at the head of the clip: position 1, not 9.
  EXPECT_EQ(mixer.Status(0).position, 1);
}

TEST(MixerTest, CommandsForVoicesOutsideTheMixerAreIgnored) {
  audio::Mixer mixer(2, 4);
  audio::MixerCommand c;
  c.voice = 7;
  EXPECT_TRUE(mixer.Push(c));
  // Push returns true here, yet the sequence stays 0: the command was dropped without being
  // numbered.
  EXPECT_EQ(mixer.LastPushedSequence(), 0u);
  EXPECT_EQ(mixer.Status(7).playId, 0u);
}

TEST(SpscRingTest, DeliversEverythingInOrderAcrossThreads) {
  audio::SpscRing<int> ring(64);
  constexpr int kCount = 200000;
  std::thread producer([&] {
    // The index moves on only after a successful push, so a full ring means a retry of the same
    // value, not a gap.
    for (int i = 0; i < kCount;)
      if (ring.TryPush(i)) ++i;
      else std::this_thread::yield();
  });
  int expected = 0;
  int value;
  while (expected < kCount) {
    if (ring.TryPop(value)) {
      ASSERT_EQ(value, expected);
      ++expected;
    } else {
      std::this_thread::yield();
    }
  }
  producer.join();
  // After the join nothing more can arrive, so a leftover value would be a duplicate.
  EXPECT_FALSE(ring.TryPop(value));
}

}  // namespace
