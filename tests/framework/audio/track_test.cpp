/*
 * Drives one audio track against a simulated host and checks both its reported state and the
 * samples it renders. A fixture builds a fresh track on a scene object for each test; the tests
 * then start clips or volume changes and advance time with Seconds. The track owns two sources and
 * switches between them per clip, so the order of SetAndPlayClip calls decides which source a
 * check must look at. Volume changes and fades run as timers on the System time space, so nothing
 * moves until time is stepped.
 */
#include <gtest/gtest.h>

#include "tests/framework/audio/canary_fixture.h"

namespace {

class TrackTest : public CanaryFixture {
 protected:
  void SetUp() override {
    // The base set-up has to come first, because H() is used on the next line.
    CanaryFixture::SetUp();
    holder = H().CreateObject("holder");
    track = QCTrack::Make(Track::Topaz, holder);
  }
  host::SceneObject* holder = nullptr;
  std::shared_ptr<QCTrack> track;
  int completions = 0;
  void Complete() { ++completions; }
};

// A plain counter the tracks can call back.
struct Counter {
  int calls = 0;
  void Hit() { ++calls; }
};

// The track starts on source 1, so the first clip of each test lands on source 2 and the second on
// source 1.
TEST_F(TrackTest, ConstructionAddsTwoSourcesAndStartsAtFullVolume) {
  EXPECT_EQ(holder->GetComponents<audio::AudioSource>().size(), 2u);
  EXPECT_EQ(track->Volume(), 1.0f);
  EXPECT_EQ(track->Pan(), 0.0f);
  EXPECT_EQ(track->type, Track::Topaz);
  EXPECT_EQ(track->CurrentAudioSource(), track->audioSource1.Get());
}

// Clip a plays from 0 to 1 s and b from 0.25 to 1.25 s. The sample is read at 0.5 s, where they
// overlap: 0.5 * 0.6 * cos(pi/4) is about 0.212.
TEST_F(TrackTest, ClipsAlternateSourcesAndTheOldOneRingsOn) {
  auto a = testing_support::ConstantClip(0.2f, 48000, 1, 48000, "a");
  auto b = testing_support::ConstantClip(0.4f, 48000, 1, 48000, "b");
  track->SetAndPlayClip(a, false, 0);
  EXPECT_EQ(track->CurrentAudioSource(), track->audioSource2.Get());
  Seconds(0.25f);
  track->SetAndPlayClip(b, false, 0);
  EXPECT_EQ(track->CurrentAudioSource(), track->audioSource1.Get());
  EXPECT_TRUE(track->audioSource2->IsPlaying());
  Seconds(0.25f);
  // Both sound together at the fixed 0.5 source volume.
  const float centre = std::cos(std::numbers::pi_v<float> / 4);
  EXPECT_NEAR(L(Rendered() - 1), 0.5f * (0.2f + 0.4f) * centre, 1e-5);
  Seconds(0.75f);  // a ended at 1 s, b goes on to 1.25 s
  EXPECT_FALSE(track->audioSource2->IsPlaying());
  EXPECT_FALSE(track->audioSource1->IsPlaying());
}

// Starting a clip puts only the chosen source at 0.5. The other source and the track's own volume
// stay at 0 until the next volume call writes both sources again.
TEST_F(TrackTest, SetAndPlayClipUsesTheFixedSourceVolume) {
  track->Volume(0);
  track->SetAndPlayClip(testing_support::ConstantClip(0.2f, 48000), false, 0);
  EXPECT_EQ(track->CurrentAudioSource()->Volume(), 0.5f);
  EXPECT_EQ(track->audioSource1->Volume(), 0.0f);
  EXPECT_EQ(track->Volume(), 0.0f);
  track->SetVolumeTarget(0.8f, 0);
  EXPECT_EQ(track->audioSource1->Volume(), 0.8f);
  EXPECT_EQ(track->audioSource2->Volume(), 0.8f);
}

TEST_F(TrackTest, ADelayedClipStartsAtItsSample) {
  track->SetAndPlayClip(testing_support::ImpulseClip(), false, 0.25f);
  Seconds(0.5f);
  // 0.25 s at 48000 samples per second is sample 12000.
  EXPECT_EQ(FirstAbove(0.1f), 12000);
}

// A null clip still takes its turn: the third call moves back to source 2 and stops it, while
// source 1 keeps sounding.
TEST_F(TrackTest, NoClipSwitchesAndStopsButStartsNothing) {
  track->SetAndPlayClip(testing_support::ConstantClip(0.2f, 48000), true, 0);
  track->SetAndPlayClip(testing_support::ConstantClip(0.2f, 48000), true, 0);
  track->SetAndPlayClip(nullptr, false, 0);  // back on source 2, which is stopped
  EXPECT_EQ(track->CurrentAudioSource(), track->audioSource2.Get());
  EXPECT_FALSE(track->audioSource2->IsPlaying());
  EXPECT_TRUE(track->audioSource1->IsPlaying());
  track->Play();
  EXPECT_FALSE(track->audioSource2->IsPlaying());
}

TEST_F(TrackTest, VolumeAndPanAreClampedAndSetOnBothSources) {
  track->Volume(1.7f);
  track->Pan(-3);
  EXPECT_EQ(track->Volume(), 1.0f);
  EXPECT_EQ(track->Pan(), -1.0f);
  EXPECT_EQ(track->audioSource1->PanStereo(), -1.0f);
  EXPECT_EQ(track->audioSource2->PanStereo(), -1.0f);
  track->Volume(-1);
  EXPECT_EQ(track->audioSource2->Volume(), 0.0f);
}

// A target with time 0 takes effect at once and drops the running change. The shared counter
// staying at 0 shows that neither the cancelled call's callback nor the instant call's own is run.
TEST_F(TrackTest, AnInstantTargetCancelsTheChangeWithoutItsCallback) {
  auto counter = std::make_shared<Counter>();
  track->SetVolumeTarget(0, 2, QZ::VoidDelegate(counter, &Counter::Hit));
  Seconds(0.5f);
  EXPECT_LT(track->Volume(), 1.0f);
  track->SetVolumeTarget(0.2f, 0, QZ::VoidDelegate(counter, &Counter::Hit));
  EXPECT_EQ(track->Volume(), 0.2f);
  Seconds(3);
  EXPECT_EQ(track->Volume(), 0.2f);
  EXPECT_EQ(counter->calls, 0);
}

TEST_F(TrackTest, FadeOutRampsForItsTimeThenSnapsToZeroAndStops) {
  track->SetAndPlayClip(testing_support::ConstantClip(0.2f, 48000), true, 0);
  // Starting the clip left its source at 0.5, so both sources are put at 1 before the ramp.
  track->Volume(1);
  track->FadeOut(2);
  Seconds(1);
  EXPECT_NEAR(track->Volume(), 0.5f, 0.02f);
  EXPECT_TRUE(track->audioSource2->IsPlaying());
  Seconds(1.1f);
  EXPECT_EQ(track->Volume(), 0.0f);
  EXPECT_FALSE(track->audioSource1->IsPlaying());
  EXPECT_FALSE(track->audioSource2->IsPlaying());
}

TEST_F(TrackTest, ChangesRunOnSystemTimeAndHoldWhileItIsPaused) {
  track->FadeIn(1, 0);
  EXPECT_EQ(track->Volume(), 0.0f);
  Seconds(0.5f);
  const float half = track->Volume();
  EXPECT_NEAR(half, 0.5f, 0.05f);
  // The pause must hold the exact value reached, so the later check compares with half and not
  // with 0.5.
  QZTime::Pause(QZTime::TimeSpaceType::System);
  Seconds(2);
  EXPECT_EQ(track->Volume(), half);
  QZTime::Resume(QZTime::TimeSpaceType::System);
  Seconds(1);
  EXPECT_EQ(track->Volume(), 1.0f);
}

TEST_F(TrackTest, ANewChangeReplacesTheRunningOneAndItsCallback) {
  auto first = std::make_shared<Counter>();
  auto second = std::make_shared<Counter>();
  track->SetVolumeTarget(0, 1, QZ::VoidDelegate(first, &Counter::Hit));
  Seconds(0.5f);
  track->SetVolumeTarget(1, 1, QZ::VoidDelegate(second, &Counter::Hit));
  // Now at 1.25 s: the first change would have ended at 1 s, while the second runs from 0.5 to 1.5
  // s.
  Seconds(0.75f);  // past the end of the first change: it is gone
  EXPECT_EQ(first->calls, 0);
  EXPECT_EQ(second->calls, 0);
  Seconds(0.5f);
  EXPECT_EQ(second->calls, 1);
  EXPECT_EQ(track->Volume(), 1.0f);
}

TEST_F(TrackTest, TimersKeepTheTrackAliveAndLetItGoWhenDone) {
  std::weak_ptr<QCTrack> watch = track;
  track->FadeOut(0.5f);
  // The fixture's reference goes while the fade is pending, so only the fade's timers can still
  // hold the track.
  track.reset();
  EXPECT_FALSE(watch.expired());
  Seconds(1);
  EXPECT_TRUE(watch.expired());
}

}  // namespace
