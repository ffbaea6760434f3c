// Offline renders through the real path: sources on scene objects, the end-of-frame sync, the
// mixer, a memory output. Every frame is 1/64 s = 750 output frames.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/audio/listener.h"
#include "platform/audio/mixer.h"
#include "tests/platform/audio/audio_test_support.h"

namespace {

using testing_support::AudioFixture;
using testing_support::ConstantClip;
using testing_support::ImpulseClip;
using testing_support::RampClip;
using testing_support::SineClip;

// About 0.7071. At the centre the cosine for the left and the sine for the right are equal, so
// this one value serves both channels.
const float kCentre = std::cos(std::numbers::pi_v<float> / 4);  // mono gain at pan 0

class AudioSourceTest : public AudioFixture {};

TEST_F(AudioSourceTest, VolumeScalesTheLevel) {
  auto* reference = MakeSource();
  reference->Clip(SineClip(440, 1));
  reference->Play();
  Frames(8);
  const double full = Rms(0, 0, Rendered());
  reference->Stop();
  // The figures are 0.5 * 0.7071 * 0.7071 = 0.25. Eight frames are 6000 samples, exactly 55 cycles
  // of 440 Hz, so no partial cycle distorts the RMS. A wrong reference ends the test here, because
  // the ratios below divide by it.
  ASSERT_NEAR(full, 0.25, 1e-3);  // amplitude 0.5, -3 dB in the centre, sine RMS
  for (float volume : {0.5f, 0.25f, 0.0f}) {
    SCOPED_TRACE(volume);
    auto* s = MakeSource();
    s->Clip(SineClip(440, 1));
    s->Volume(volume);
    // The output keeps growing through this test, so each measurement starts where the earlier
    // sources left off.
    const long long from = Rendered();
    s->Play();
    Frames(8);
    EXPECT_NEAR(Rms(0, from, Rendered()) / full, volume, 1e-4);
    EXPECT_NEAR(Rms(1, from, Rendered()) / full, volume, 1e-4);
    s->Stop();
  }
}

TEST_F(AudioSourceTest, VolumeAndPanAreClamped) {
  auto* s = MakeSource();
  s->Volume(1.7f);
  s->PanStereo(-3);
  EXPECT_EQ(s->Volume(), 1.0f);
  EXPECT_EQ(s->PanStereo(), -1.0f);
  s->Volume(-0.2f);
  EXPECT_EQ(s->Volume(), 0.0f);
}

TEST_F(AudioSourceTest, LoopingClipLoopsAndAPlainOneEnds) {
  auto* looping = MakeSource("looping");
  // Sample i of the ramp is i times the step, so a level tells which clip sample was played.
  // Panning the two sources hard to opposite sides lets one render check both: 750 frames hold
  // seven and a half passes of the loop, and sample 100 must be 0 again without a gap.
  looping->Clip(RampClip(100, 0.01f));
  looping->Loop(true);
  looping->PanStereo(-1);  // left only
  auto* once = MakeSource("once");
  once->Clip(RampClip(100, 0.001f));
  once->PanStereo(1);  // right only
  looping->Play();
  once->Play();
  Frames(1);
  for (long long i = 0; i < Rendered(); ++i) {
    ASSERT_FLOAT_EQ(L(i), static_cast<float>(i % 100) * 0.01f) << i;
    ASSERT_FLOAT_EQ(R(i), i < 100 ? static_cast<float>(i) * 0.001f : 0.0f) << i;
  }
  EXPECT_TRUE(looping->IsPlaying());
  EXPECT_FALSE(once->IsPlaying());
}

TEST_F(AudioSourceTest, DelayedStartBeginsAtTheRightSample) {
  struct Case {
    float seconds;
    long long frame;
  };
  // Within a block, across blocks of the output and across frames of the host.
  for (Case c : {Case{0, 0}, Case{1.0f / 48000, 1}, Case{0.01f, 480}, Case{0.0625f, 3000},
                 Case{0.1f, 4800}}) {
    SCOPED_TRACE(c.seconds);
    // Clearing restarts the frame count, so the expected frame is counted from this case's own
    // start: 0.0625 s * 48000 = 3000, which is four host frames.
    output_->Clear();
    auto* s = MakeSource();
    s->Clip(ImpulseClip());
    s->PlayDelayed(c.seconds);
    EXPECT_TRUE(s->IsPlaying());
    Frames(8);
    EXPECT_EQ(FirstAbove(0.1f), c.frame);
    EXPECT_FLOAT_EQ(L(c.frame), kCentre);
    H().Destroy(&s->sceneObject());
  }
}

TEST_F(AudioSourceTest, WaitingForADelayedStartCountsAsPlaying) {
  auto* s = MakeSource();
  s->Clip(ImpulseClip());
  s->PlayDelayed(0.5f);
  // The start lies at 0.5 s * 48000 = frame 24000. Sixteen host frames reach only 12000, so the
  // output is silent and FirstAbove gives -1; twenty more reach 27000, past the impulse.
  Frames(16);  // 0.25 s
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_EQ(s->Time(), 0.0f);
  EXPECT_EQ(FirstAbove(0.0f), -1);
  Frames(20);
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_EQ(FirstAbove(0.1f), 24000);
}

TEST_F(AudioSourceTest, PanMovesEnergyBetweenChannels) {
  struct Case {
    float pan;
    int channels;
    // Expected gains relative to the clip's own level, not output values.
    float left, right;
  };
  const float pi = std::numbers::pi_v<float>;
  // For mono the angle is (pan + 1) * pi / 4, with the cosine on the left and the sine on the
  // right, so pan -0.5 gives pi / 8. Stereo gains are the same times the square root of 2, held at
  // 1: pan 0.5 gives about 0.541 on the left, while 1.307 on the right becomes 1.
  const Case cases[] = {
      {-1, 1, 1, 0},
      {-0.5f, 1, std::cos(pi / 8), std::sin(pi / 8)},
      {0, 1, kCentre, kCentre},
      {0.5f, 1, std::cos(3 * pi / 8), std::sin(3 * pi / 8)},
      {1, 1, 0, 1},
      // A stereo clip is balanced: the centre passes both channels unchanged.
      {0, 2, 1, 1},
      {-1, 2, 1, 0},
      {0.5f, 2, std::numbers::sqrt2_v<float> * std::cos(3 * pi / 8), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pan " << c.pan << ", channels " << c.channels);
    output_->Clear();
    auto* s = MakeSource();
    s->Clip(ConstantClip(0.5f, 48000, c.channels));
    s->PanStereo(c.pan);
    s->Play();
    Frames(1);
    EXPECT_NEAR(L(100), 0.5f * c.left, 1e-6);
    EXPECT_NEAR(R(100), 0.5f * c.right, 1e-6);
    // The squares of both sides add up to 0.5 * 0.5 = 0.25 at each pan. A balanced stereo clip
    // does not keep this sum: at the centre it would be 0.5.
    if (c.channels == 1) {  // constant power
      EXPECT_NEAR(L(100) * L(100) + R(100) * R(100), 0.25f, 1e-6);
    }
    H().Destroy(&s->sceneObject());
  }
}

TEST_F(AudioSourceTest, PitchAndClipRateResample) {
  struct Case {
    int rate;
    float pitch;
    long long outputFrames;  // how long 24000 clip frames last at 48 kHz
  };
  // The length is 24000 * 48000 / rate / pitch: at 24000 Hz and pitch 1 that is 48000 frames, at
  // 96000 Hz it is 12000. The 72000 frames rendered below outlast the longest case, so the end is
  // seen in each.
  for (Case c : {Case{48000, 1, 24000}, Case{48000, 2, 12000}, Case{24000, 1, 48000},
                 Case{48000, 0.5f, 48000}, Case{96000, 1, 12000}}) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz at pitch " << c.pitch);
    output_->Clear();
    auto* s = MakeSource();
    s->Clip(ConstantClip(1.0f, 24000, 1, c.rate));
    s->Pitch(c.pitch);
    s->Play();
    Frames(96);  // 1.5 s
    // The clip is constant and never zero, so the last non-zero frame marks its end, and that
    // index plus one is its length.
    long long last = -1;
    for (long long i = 0; i < Rendered(); ++i)
      if (L(i) != 0) last = i;
    EXPECT_EQ(last + 1, c.outputFrames);
    EXPECT_FALSE(s->IsPlaying());
    H().Destroy(&s->sceneObject());
  }
}

TEST_F(AudioSourceTest, PitchShiftsFrequency) {
  auto* s = MakeSource();
  s->Clip(SineClip(1000, 2));
  s->Pitch(1.5f);
  s->Play();
  // At pitch 1.5 the two-second clip lasts about 1.33 s, so it still sounds throughout the second
  // that is counted.
  Frames(64);  // one second
  int crossings = 0;
  // Each change of sign adds one. A cycle has two, so 1500 Hz gives 3000 a second; the tolerance
  // covers a crossing at either edge of the window.
  for (long long i = 1; i < 48000; ++i) crossings += (L(i - 1) < 0) != (L(i) < 0);
  EXPECT_NEAR(crossings, 3000, 2);  // 1500 Hz
}

TEST_F(AudioSourceTest, ResamplingInterpolatesLinearly) {
  auto* s = MakeSource();
  // At 24000 Hz the position moves half a clip sample per output frame: 0, 0.5, 1, 1.5, 2.
  // Position 1.5 lies between the last sample, 1, and silence, which gives 0.5.
  s->Clip(audio::AudioClip::FromSamples("two", 1, 24000, {0.0f, 1.0f}));
  s->PanStereo(-1);
  s->Play();
  Frames(1);
  // Half-way points between the samples; past the last one the clip fades into silence.
  const float expected[] = {0.0f, 0.5f, 1.0f, 0.5f, 0.0f, 0.0f};
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(L(i), expected[i]) << i;
}

TEST_F(AudioSourceTest, VolumeChangeDuringPlayGlidesWithoutAJump) {
  auto* s = MakeSource();
  s->Clip(ConstantClip(1.0f, 4800));
  s->Loop(true);
  s->Play();
  Frames(2);
  s->Volume(0.5f);
  Frames(2);
  // Frame 1500 is the first one rendered after the volume was set, so the frame before it must
  // still have the old level.
  const long long change = 2 * kFramesPerStep;
  EXPECT_FLOAT_EQ(L(change - 1), kCentre);
  float biggestStep = 0;
  for (long long i = change - 10; i < Rendered(); ++i)
    biggestStep = std::max(biggestStep, std::fabs(L(i) - L(i - 1)));
  // An abrupt change would be a step of about 0.354, from 0.707 to 0.354. The limit of 0.01
  // therefore demands a ramp of at least 36 frames.
  EXPECT_LT(biggestStep, 0.01f);
  EXPECT_FLOAT_EQ(L(change + audio::Mixer::kRampFrames), 0.5f * kCentre);
  EXPECT_FLOAT_EQ(L(Rendered() - 1), 0.5f * kCentre);
}

TEST_F(AudioSourceTest, PlayAgainRestartsAndStopSilencesAtTheNextFrame) {
  auto* s = MakeSource();
  // The 4000 samples outlast both rendered frames, so the fall to 0 at frame 750 can only come
  // from the second Play and not from the clip ending.
  s->Clip(RampClip(4000, 0.0001f));
  s->PanStereo(-1);
  s->Play();
  Frames(1);
  s->Play();  // cuts off the play under way
  Frames(1);
  EXPECT_FLOAT_EQ(L(749), 0.0749f);
  EXPECT_FLOAT_EQ(L(750), 0.0f);
  EXPECT_FLOAT_EQ(L(751), 0.0001f);
  s->Stop();
  EXPECT_FALSE(s->IsPlaying());
  Frames(1);
  // The search begins at the first frame rendered after Stop, so even a short tail of the ramp
  // would be found.
  EXPECT_EQ(FirstAbove(0, 2 * kFramesPerStep), -1);
}

TEST_F(AudioSourceTest, SettingAnotherClipStops) {
  auto* s = MakeSource();
  s->Clip(ConstantClip(1, 48000));
  s->Play();
  Frames(1);
  // Giving the source a new clip ends the old play without starting the new one; that takes
  // another Play.
  s->Clip(ConstantClip(0.5f, 48000));
  EXPECT_FALSE(s->IsPlaying());
  Frames(1);
  EXPECT_EQ(FirstAbove(0, kFramesPerStep), -1);
}

TEST_F(AudioSourceTest, TimeIsThePlaybackPositionInSeconds) {
  auto* s = MakeSource();
  s->Clip(ConstantClip(0.1f, 48000));
  auto* looping = MakeSource();
  looping->Clip(ConstantClip(0.1f, 12000, 1, 24000));  // half a second, looping
  looping->Loop(true);
  EXPECT_EQ(s->Time(), 0.0f);
  s->Play();
  looping->Play();
  // Thirty-two frames of 1/64 s are 0.5 s. The other clip runs at 24000 Hz, so its position must
  // be divided by its own rate and not by that of the output.
  Frames(32);
  EXPECT_FLOAT_EQ(s->Time(), 0.5f);
  Frames(8);  // 0.625 s: 0.125 s into the second pass of the loop
  EXPECT_FLOAT_EQ(looping->Time(), 0.125f);
  s->Stop();
  EXPECT_EQ(s->Time(), 0.0f);
}

TEST_F(AudioSourceTest, EmptyClipPlaysSilenceAndEnds) {
  auto* s = MakeSource();
  s->Clip(audio::AudioClip::Create("noClip", 0, 1, 440, true));
  s->Play();
  // A clip without samples still counts as playing until the first frame has been mixed; only then
  // is its end noticed. A source with no clip at all, in the next test, never starts.
  EXPECT_TRUE(s->IsPlaying());
  Frames(1);
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_EQ(FirstAbove(0), -1);
}

TEST_F(AudioSourceTest, NoClipNoPlay) {
  auto* s = MakeSource();
  s->Play();
  EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioSourceTest, DistanceFromTheMainCameraAttenuates) {
  struct Case {
    float blend;
    audio::AudioRolloffMode mode;
    float distance;
    float gain;
  };
  using M = audio::AudioRolloffMode;
  // Linear gain falls from 1 at distance 1 to 0 at 101, so 51 gives 1 - 50 / 100 = 0.5; a blend of
  // 0.5 averages that with the unattenuated 1 to 0.75. Logarithmic gain is the minimum distance
  // over the distance, so 4 gives 0.25.
  const Case cases[] = {
      {0, M::Linear, 51, 1},      {1, M::Linear, 0.5f, 1},      {1, M::Linear, 51, 0.5f},
      {1, M::Linear, 200, 0},     {0.5f, M::Linear, 51, 0.75f}, {1, M::Logarithmic, 4, 0.25f},
      {1, M::Logarithmic, 1000, 1.0f / 101},  // held at its value at the maximum distance
  };
  auto* camera = H().CreateObject("camera");
  camera->Tag(audio::kMainCameraTag);
  // The camera stands away from the origin and the source is placed relative to it, so a distance
  // measured from the origin would give wrong gains.
  camera->transform().LocalPosition({10, 5, -10});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "blend " << c.blend << " at " << c.distance);
    output_->Clear();
    auto* s = MakeSource();
    s->Clip(ConstantClip(1, 48000));
    s->SpatialBlend(c.blend);
    s->RolloffMode(c.mode);
    s->MinDistance(1);
    s->MaxDistance(101);
    s->transform().LocalPosition({10, 5 + c.distance, -10});
    s->Play();
    Frames(1);
    // Dividing by the centre gain leaves the attenuation alone.
    EXPECT_NEAR(L(10) / kCentre, c.gain, 1e-5);
    H().Destroy(&s->sceneObject());
  }
}

TEST_F(AudioSourceTest, ListenerMovingChangesTheLevelAtTheNextFrame) {
  auto* camera = H().CreateObject("camera");
  camera->Tag(audio::kMainCameraTag);
  auto* s = MakeSource();
  s->Clip(ConstantClip(1, 48000));
  s->SpatialBlend(1);
  s->RolloffMode(audio::AudioRolloffMode::Linear);
  s->MaxDistance(11);
  s->Play();
  Frames(1);
  EXPECT_FLOAT_EQ(L(700), kCentre);
  camera->transform().LocalPosition({6, 0, 0});  // half way to the silent edge
  Frames(1);
  // The minimum distance is left at its default. A distance of 6 is half way between 1 and 11, so
  // the gain is 0.5. The last frame of the step is read because the level glides to its new value.
  EXPECT_NEAR(L(2 * kFramesPerStep - 1), 0.5f * kCentre, 1e-6);
}

TEST_F(AudioSourceTest, DestroyedSourceStopsAndLetsGoOfItsClip) {
  auto* s = MakeSource();
  std::weak_ptr<const audio::AudioClip> watch;
  {
    auto clip = ConstantClip(1, 48000);
    // The weak pointer watches the clip without keeping it alive, and the inner scope drops the
    // test's own reference, so expiry shows that both the source and the mixer have let go.
    watch = clip;
    s->Clip(clip);
  }
  s->Play();
  Frames(1);
  H().Destroy(&s->sceneObject());
  Frames(1);  // released at the end of this frame; its voice stops in the block that follows
  Frames(1);
  EXPECT_EQ(FirstAbove(0, 2 * kFramesPerStep), -1);
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(audio::AudioEngine::Instance().RetiredClipCount(), 0u);
  // The freed voice serves a new source.
  auto* next = MakeSource();
  next->Clip(ImpulseClip());
  next->Play();
  Frames(1);
  // Three host frames have been rendered, so the new impulse must sound at frame 2250, the very
  // first one of the next.
  EXPECT_EQ(FirstAbove(0.1f, 3 * kFramesPerStep), 3 * kFramesPerStep);
}

TEST_F(AudioSourceTest, CopyKeepsSettingsButDoesNotPlay) {
  auto* s = MakeSource();
  s->Clip(ConstantClip(1, 48000));
  s->Volume(0.3f);
  s->Pitch(1.2f);
  s->Loop(true);
  s->SpatialBlend(0.5f);
  s->Play();
  host::SceneObject* copy = H().Instantiate(s->sceneObject());
  auto* c = copy->GetComponent<audio::AudioSource>();
  ASSERT_NE(c, nullptr);
  // The copy needs a voice of its own, or playing and stopping one source would act on the other.
  // The clip is shared: both sources point to the same one.
  EXPECT_NE(c->Voice(), s->Voice());
  EXPECT_FLOAT_EQ(c->Volume(), 0.3f);
  EXPECT_FLOAT_EQ(c->Pitch(), 1.2f);
  EXPECT_TRUE(c->Loop());
  EXPECT_FLOAT_EQ(c->SpatialBlend(), 0.5f);
  EXPECT_EQ(c->Clip(), s->Clip());
  EXPECT_FALSE(c->IsPlaying());
  EXPECT_TRUE(s->IsPlaying());
}

}  // namespace
