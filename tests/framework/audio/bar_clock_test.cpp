// The bar clock: which set follows which, and, rendered offline, that every bar's clips start
// at the bar's first sample.
#include <gtest/gtest.h>

#include <map>

#include "tests/framework/audio/canary_fixture.h"

namespace {

using testing_support::ConstantClip;
using testing_support::ImpulseClip;

class BarClockTest : public CanaryFixture {
 protected:
  // An impulse of `height` on the Ruby track marks each bar of a set.
  static std::vector<QCSet::QCMiniClip> Marker(float height) {
    auto clip = audio::AudioClip::FromSamples("marker", 1, 48000, {height, 0, 0, 0});
    return {{Track::Ruby, clip}};
  }
  // Onsets of the markers in the render: (frame, height seen on the left).
  std::vector<std::pair<long long, float>> Onsets() const {
    std::vector<std::pair<long long, float>> out;
    for (long long i = 0; i < Rendered(); ++i)
      if (L(i) > 1e-4f) out.emplace_back(i, L(i));
    return out;
  }
  const float centre = std::cos(std::numbers::pi_v<float> / 4);
};

TEST_F(BarClockTest, EachBarStartsItsClipsAtTheBarBoundary) {
  RegisterCanary([](host::SceneObject& o, QZCanary&) {
    AddSet(o, Set::Set1, {Set::Set2}, 1, Marker(1.0f));
    AddSet(o, Set::Set2, {Set::Set1}, 0.5f, Marker(0.5f));
  });
  QZCanary::Singleton();  // the first bar (muted by the set-up) is a successor of the drawn set
  Seconds(5);
  const auto onsets = Onsets();
  ASSERT_GE(onsets.size(), 5u);
  // Later bars play at the fixed source volume 0.5 through the centre pan.
  for (std::size_t i = 1; i < onsets.size(); ++i) {
    const auto [at, level] = onsets[i];
    const auto [before, previous] = onsets[i - 1];
    // The set that just played decides the bar's length: 1 s after Set1, 0.5 s after Set2.
    const long long bar = previous > 0.3f * centre ? 48000 : 24000;
    EXPECT_EQ(at - before, bar) << "bar " << i;
    EXPECT_NE(level > 0.3f * centre, previous > 0.3f * centre) << "the sets alternate";
    EXPECT_FLOAT_EQ(level, 0.5f * (level > 0.3f * centre ? 1.0f : 0.5f) * centre);
  }
  // The first audible bar follows the muted first one (at 0) by its bar and the frame the
  // time service takes to enrol a timer armed between frames.
  const long long firstBar = onsets[0].second > 0.3f * centre ? 24000 : 48000;
  EXPECT_EQ(onsets[0].first, firstBar + kFramesPerStep);
}

TEST_F(BarClockTest, PausingTheSystemSpaceHoldsTheBars) {
  RegisterCanary([](host::SceneObject& o, QZCanary&) { AddSet(o, Set::Set1, {Set::Set1}, 1, Marker(1)); });
  QZCanary::Singleton();
  Seconds(1.5f);
  QZTime::Pause(QZTime::TimeSpaceType::System);
  Seconds(2);
  QZTime::Resume(QZTime::TimeSpaceType::System);
  Seconds(1);
  const auto onsets = Onsets();
  ASSERT_EQ(onsets.size(), 2u);
  // The first timed bar comes a frame late (the time service enrols a timer armed between
  // frames at the end of the next tick); the next one waits out the two paused seconds.
  EXPECT_EQ(onsets[0].first, 48000 + kFramesPerStep);
  EXPECT_EQ(onsets[1].first, 48000 * 4 + kFramesPerStep);
}

TEST_F(BarClockTest, RecalibrateTimersAlignsTheNextBarWithTheRubyClip) {
  RegisterCanary([](host::SceneObject& o, QZCanary&) {
    AddSet(o, Set::Set1, {Set::Set1}, 1,
           {{Track::Ruby, audio::AudioClip::FromSamples("long", 1, 48000, std::vector<float>(96000, 0.0f))},
            {Track::Topaz, audio::AudioClip::FromSamples("marker", 1, 48000, {1, 0, 0, 0})}});
  });
  QZCanary* c = QZCanary::Singleton();
  Seconds(1.25f);  // the second bar started at 1 s
  QZTime::Pause(QZTime::TimeSpaceType::System);
  Seconds(0.25f);  // the clips play on, the bar timer does not: it is 0.25 s behind
  QZTime::Resume(QZTime::TimeSpaceType::System);
  // The second bar started a frame after 1 s (see above).
  EXPECT_FLOAT_EQ(c->TrackOf(Track::Ruby)->CurrentAudioSource()->Time(), 0.5f - kFrame);
  c->RecalibrateTimers();
  Seconds(1);
  const auto onsets = Onsets();
  ASSERT_EQ(onsets.size(), 2u);
  EXPECT_EQ(onsets[0].first, 48000 + kFramesPerStep);
  // Exactly where the Ruby clip (started at 1 s + one frame, 2 s long) reaches its bar's end.
  EXPECT_EQ(onsets[1].first, 48750 + 48000);
}

TEST_F(BarClockTest, RecalibrateDoesNothingPastTheBarsEnd) {
  RegisterCanary([](host::SceneObject& o, QZCanary&) {
    AddSet(o, Set::Set1, {Set::Set1}, 0.5f,
           {{Track::Ruby, audio::AudioClip::FromSamples("long", 1, 48000, std::vector<float>(96000, 0.0f))},
            {Track::Topaz, audio::AudioClip::FromSamples("marker", 1, 48000, {1, 0, 0, 0})}});
  });
  QZCanary* c = QZCanary::Singleton();
  Seconds(0.75f);  // second bar at 0.5 s; pausing lets the clip run 0.5 s ahead of its bar
  QZTime::Pause(QZTime::TimeSpaceType::System);
  Seconds(0.5f);
  QZTime::Resume(QZTime::TimeSpaceType::System);
  c->RecalibrateTimers();  // nothing left: the timer stays as it was
  Seconds(0.5f);
  const auto onsets = Onsets();
  ASSERT_EQ(onsets.size(), 2u);
  // A bar of 0.5 s after the second one, plus the pause.
  EXPECT_EQ(onsets[1].first, onsets[0].first + 24000 + 24000);
}

// A screen that drops every timer also drops the bar clock and the tracks' fades: the manager
// notices at its next frame and carries on where the bar and the fades were.
TEST_F(BarClockTest, RemovingEveryTimerCarriesTheMusicOnFromTheNextBar) {
  RegisterCanary([](host::SceneObject& o, QZCanary&) {
    std::vector<float> bar(48000, 0.0f);
    bar[0] = 1;
    AddSet(o, Set::Set1, {Set::Set1}, 1, {{Track::Ruby, audio::AudioClip::FromSamples("bar", 1, 48000, bar)}});
  });
  QZCanary* c = QZCanary::Singleton();
  QZCanary::StartMusic();  // the bar tracks fade in over 5 s
  Seconds(1.5f);
  QZTime::RemoveAll();
  Seconds(4.5f);
  const auto onsets = Onsets();
  ASSERT_EQ(onsets.size(), 5u);
  for (std::size_t i = 0; i < onsets.size(); ++i)
    EXPECT_NEAR(onsets[i].first, 48000 * static_cast<long long>(i + 1) + kFramesPerStep, 2 * kFramesPerStep)
        << "bar " << i + 1;
  EXPECT_FLOAT_EQ(c->TrackOf(Track::Ruby)->Volume(), 1) << "the fade-in went on to its end";
}

TEST_F(BarClockTest, SuccessorsAreFollowedAndAllSetsAreReachable) {
  RegisterCanary([](host::SceneObject& o, QZCanary&) {
    AddSet(o, Set::Set1, {Set::Set2, Set::Set3}, 0.25f, Marker(1));
    AddSet(o, Set::Set2, {Set::Set4, Set::Set7}, 0.25f, Marker(1));  // Set7 does not exist
    AddSet(o, Set::Set3, {Set::Set1}, 0.25f, Marker(1));
    AddSet(o, Set::Set4, {}, 0.25f, Marker(1), /*all=*/true);
  });
  QZCanary* c = QZCanary::Singleton();
  std::map<Set, std::set<Set>> seen;
  Seconds(0.25f);  // the bar timer enrols a frame late: from here on each step holds one bar
  Set previous = c->currentSet->type;
  for (int bar = 0; bar < 400; ++bar) {
    Seconds(0.25f);
    const Set now = c->currentSet->type;
    seen[previous].insert(now);
    previous = now;
  }
  EXPECT_EQ(seen[Set::Set1], (std::set<Set>{Set::Set2, Set::Set3}));
  EXPECT_EQ(seen[Set::Set2], (std::set<Set>{Set::Set4}));
  EXPECT_EQ(seen[Set::Set3], (std::set<Set>{Set::Set1}));
  EXPECT_EQ(seen[Set::Set4], (std::set<Set>{Set::Set1, Set::Set2, Set::Set3, Set::Set4}));
}

TEST_F(BarClockTest, ASetWithoutSuccessorsKeepsReplayingItself) {
  RegisterCanary([](host::SceneObject& o, QZCanary&) {
    AddSet(o, Set::Set1, {}, 0.5f, Marker(1));
    AddSet(o, Set::Set2, {Set::Set9}, 0.5f, Marker(1));  // only a type without a set
  });
  for (Set start : {Set::Set1, Set::Set2}) {
    SCOPED_TRACE(static_cast<int>(start));
    SetUp();
    RegisterCanary([](host::SceneObject& o, QZCanary&) {
      AddSet(o, Set::Set1, {}, 0.5f, Marker(1));
      AddSet(o, Set::Set2, {Set::Set9}, 0.5f, Marker(1));
    });
    H().Random().OverrideValue([start] { return start == Set::Set1 ? 0.0f : 1.0f; });
    QZCanary* c = QZCanary::Singleton();
    EXPECT_EQ(c->currentSet->type, start);
    log_.Clear();
    Seconds(3);
    EXPECT_EQ(c->currentSet->type, start);
    EXPECT_EQ(Onsets().size(), 5u);  // bars at 0.5, 1, ..., 2.5 s; the first one is muted
    EXPECT_TRUE(log_.Lines().empty());
  }
}

TEST_F(BarClockTest, ALengthOfZeroTakesTheDefault) {
  RegisterCanary([](host::SceneObject& o, QZCanary&) {
    AddSet(o, Set::Set1, {Set::Set1}, 0, Marker(1));
    AddSet(o, Set::Set2, {Set::Set1}, -3, Marker(1));
  });
  QZCanary* c = QZCanary::Singleton();
  ASSERT_EQ(c->Sets().size(), 2u);
  EXPECT_FLOAT_EQ(c->Sets()[0]->lengthInSeconds, 25.6f);
  EXPECT_FLOAT_EQ(c->Sets()[1]->lengthInSeconds, 25.6f);
  Seconds(26);
  const auto onsets = Onsets();
  ASSERT_EQ(onsets.size(), 1u);
  // 25.6 s is no whole number of frames: the bar comes on the frame that reaches it.
  EXPECT_GE(onsets[0].first, 25.6 * 48000);
  EXPECT_LE(onsets[0].first, 25.6 * 48000 + 2 * kFramesPerStep);
}

TEST_F(BarClockTest, TracksWithoutAClipInABarRingOn) {
  auto longTopaz = ConstantClip(0.2f, 48000 * 3, 1, 48000, "long");
  RegisterCanary([longTopaz](host::SceneObject& o, QZCanary&) {
    AddSet(o, Set::Set1, {Set::Set2}, 1, {{Track::Topaz, longTopaz}});
    AddSet(o, Set::Set2, {Set::Set1}, 1, Marker(1));
  });
  H().Random().OverrideValue([] { return 1.0f; });  // draws Set2: the first bar is Set1's
  QZCanary* c = QZCanary::Singleton();
  QZCanary::StartMusic();
  Seconds(1.5f);  // Set2's bar: Topaz has nothing new and its 3-second clip goes on
  audio::AudioSource* topaz = c->TrackOf(Track::Topaz)->CurrentAudioSource();
  EXPECT_EQ(topaz->Clip(), longTopaz);
  EXPECT_TRUE(topaz->IsPlaying());
}

}  // namespace
