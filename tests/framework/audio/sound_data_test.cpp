/*
 * Tests the sound effect store on its own, without the manager that normally drives it. Effects
 * play through a ring of 35 sources, and each sound that starts takes the current slot and moves
 * the index on, whatever that slot was playing. Sounds requested by id are limited to one start
 * until ResetPlayStatus and rotate through their variants, while PlaySound takes a clip name and
 * has no such limit. No manager is created here, so the tests call ResetPlayStatus themselves.
 */
#include <gtest/gtest.h>

#include "platform/audio/listener.h"
#include "tests/framework/audio/canary_fixture.h"

namespace {

class SoundDataTest : public CanaryFixture {
 protected:
  void SetUp() override {
    CanaryFixture::SetUp();
    holder = H().CreateObject("holder");
    data = AddSoundData(*holder);
    // Initialize comes after the clips are filled in, because it builds the id dictionary along
    // with the ring of sources.
    data->Initialize();
  }
  host::SceneObject* holder = nullptr;
  QCSoundData* data = nullptr;
};

TEST_F(SoundDataTest, InitializeBuildsTheRingOfSources) {
  ASSERT_EQ(data->audioSources.size(), 35u);
  ASSERT_EQ(holder->Children().size(), 35u);
  for (int i = 0; i < 35; ++i) {
    audio::AudioSource* s = data->audioSources[static_cast<std::size_t>(i)].Get();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->sceneObject().Name(), "Sound Effect Source " + std::to_string(i));
    EXPECT_EQ(s->sceneObject().Parent(), holder);
    EXPECT_EQ(s->DopplerLevel(), 0);
    EXPECT_EQ(s->MaxDistance(), 800);
    EXPECT_EQ(s->SpatialBlend(), 0.5f);
    EXPECT_EQ(s->RolloffMode(), audio::AudioRolloffMode::Linear);
  }
  EXPECT_EQ(data->CurrentAudioSource(), data->audioSources[0].Get());
  EXPECT_EQ(data->soundDictionary.count("NormalClick"), 1u);
}

TEST_F(SoundDataTest, The36thEffectTakesSlot0AgainAndCutsItOff) {
  // At 10 s this clip cannot end by itself during the test, so only the reuse of its slot can
  // silence it.
  auto longClip = testing_support::ConstantClip(0.1f, 48000 * 10, 1, 48000, "long");
  // Game clips are looked up by name when played, so one added after Initialize is still found.
  data->GameClips.push_back(longClip);
  audio::AudioSource* first = data->PlaySound("long", {0, 0}, false, 1);
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(first->Time(), 0.5f);
  // These 34 clicks fill slots 1 to 34. With the long clip that makes 35 starts, so the index
  // wraps round to 0.
  for (int i = 1; i < 35; ++i) data->PlaySound("click", {0, 0}, false, 1);
  EXPECT_EQ(data->currentSourceIndex, 0);
  audio::AudioSource* again = data->PlaySound("click", {0, 0}, false, 1);
  EXPECT_EQ(again, first);
  EXPECT_EQ(first->Clip()->Name(), "click");
  Frames(8);  // the click (0.1 s) has ended: the long clip does not come back
  EXPECT_FALSE(first->IsPlaying());
  EXPECT_EQ(data->currentSourceIndex, 1);
}

TEST_F(SoundDataTest, AnIdSoundsOncePerResetAndItsVariantsTakeTurns) {
  std::vector<std::string> played;
  for (int frame = 0; frame < 5; ++frame) {
    audio::AudioSource* s = data->PlaySoundById("NormalClick", {0, 0}, false);
    ASSERT_NE(s, nullptr);
    played.push_back(s->Clip()->Name());
    EXPECT_EQ(data->PlaySoundById("NormalClick", {0, 0}, false), nullptr);
    // Clears the mark that made the second request return null. No frame is rendered in this loop,
    // so the reset alone allows the next start.
    data->ResetPlayStatus();
  }
  EXPECT_EQ(played, (std::vector<std::string>{"v0", "v1", "v2", "v0", "v1"}));
  EXPECT_EQ(data->currentSourceIndex, 5);  // refused calls used no slot
}

TEST_F(SoundDataTest, UnknownIdPlaysNothingAndUnknownNamePlaysSilence) {
  EXPECT_EQ(data->PlaySoundById("Nope", {0, 0}, false), nullptr);
  EXPECT_EQ(data->currentSourceIndex, 0);
  audio::AudioSource* s = data->PlaySound("Nope", {0, 0}, false, 1);
  // An unknown name still takes a slot and returns a usable source holding an empty clip, whereas
  // an unknown id returns null and takes none.
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Clip()->Name(), "noClip");
  EXPECT_EQ(s->Clip()->Samples(), 0);
  EXPECT_EQ(s->Clip()->Frequency(), 440);
  EXPECT_TRUE(s->Clip()->Streamed());
  EXPECT_EQ(data->currentSourceIndex, 1);
  Frames(1);
  EXPECT_EQ(FirstAbove(0), -1);
}

TEST_F(SoundDataTest, RandomPitchStaysInItsRange) {
  struct Case {
    bool random;
    float draw;
    float pitch;
  };
  // The pitch is 0.75 plus half the draw: 0 gives 0.75, 0.5 gives 1 and 1 gives 1.25. Without
  // random pitch the draw of 0.3 is ignored; it would have given 0.9.
  for (Case c : {Case{false, 0.3f, 1.0f}, Case{true, 0, 0.75f}, Case{true, 1, 1.25f},
                 Case{true, 0.5f, 1.0f}}) {
    H().AudioRandom().OverrideValue([&c] { return c.draw; });
    audio::AudioSource* s = data->PlaySound("click", {0, 0}, c.random, 0.7f);
    EXPECT_FLOAT_EQ(s->Pitch(), c.pitch);
    EXPECT_FLOAT_EQ(s->Volume(), 0.7f);
    EXPECT_FLOAT_EQ(data->PlaySoundById("NormalClick", {0, 0}, c.random)->Pitch(), c.pitch);
    // Without this the next round's PlaySoundById would return null, and its result is used
    // unchecked.
    data->ResetPlayStatus();
  }
}

TEST_F(SoundDataTest, EffectsArePlacedInTheCameraPlane) {
  auto* camera = H().CreateObject("camera");
  camera->Tag(audio::kMainCameraTag);
  camera->transform().LocalPosition({1, 2, -10});
  // The sources are children of the holder, so moving it shows that the place is a world position:
  // an offset by the parent would give x = 8 and y = 9.
  holder->transform().LocalPosition({5, 5, 5});
  audio::AudioSource* s = data->PlaySound("click", {3, 4}, false, 1);
  EXPECT_EQ(s->transform().Position(), host::Vector3(3, 4, -10));
}

TEST_F(SoundDataTest, AnIdUsedTwiceKeepsTheFirstEntry) {
  auto* other = H().CreateObject("other");
  // One variant makes the outcome clear: the first play gives "v0" if the first entry kept the id
  // and "dup" if the second took it over.
  auto* d = AddSoundData(*other, 1);
  QCSoundData::QCSoundEffectClip dup;
  dup.name = "NormalClick";
  dup.audioClip.push_back(testing_support::ConstantClip(0.1f, 10, 1, 48000, "dup"));
  d->clips.push_back(dup);
  d->Initialize();
  EXPECT_TRUE(log_.Contains("QCSoundData: effect id \"NormalClick\" is used twice; the first keeps it"));
  EXPECT_EQ(d->PlaySoundById("NormalClick", {0, 0}, false)->Clip()->Name(), "v0");
}

TEST_F(SoundDataTest, AnEntryWithoutVariantsPlaysNothing) {
  // The variants are emptied after Initialize, and the entry is still known by its id. It is
  // refused before a slot is taken, so the index stays at 0.
  data->clips[0].audioClip.clear();
  EXPECT_EQ(data->PlaySoundById("NormalClick", {0, 0}, false), nullptr);
  EXPECT_EQ(data->currentSourceIndex, 0);
}

}  // namespace
