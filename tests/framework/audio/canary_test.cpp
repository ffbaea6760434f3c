/*
 * Checks the audio manager through its static calls and public fields: stored switches, fades,
 * rendered pieces, ambience and sound effects. The manager is built from the registered template
 * on first use, so a test that needs a stored switch or a different template sets it up before its
 * first call. Time advances in frames of 1/64 s, and the fade checks sit shortly before or after
 * the moment a fade should end. The second fixture registers no template, so its tests can cover a
 * missing or incomplete one.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/audio/listener.h"
#include "tests/framework/audio/canary_fixture.h"

namespace {

using testing_support::ConstantClip;
using testing_support::ImpulseClip;

class CanaryTest : public CanaryFixture {
 protected:
  // Two sets that go to each other, clips on three tracks, sound data, and rendered pieces
  // "A", "B", "C", "Overworld1", "Overworld2" and the ambiences "BG_Z1", "BG_Z3".
  void SetUp() override {
    // The base set-up has to run first because it provides the host that the template is
    // registered with.
    CanaryFixture::SetUp();
    RegisterCanary([](host::SceneObject& o, QZCanary& c) {
      // PlayMapMusic chooses between the two Overworld names, and PlayBGMusic(3) plays "BG_Z3".
      // There is no "BG_Z2", which the ambience test relies on for a zone without a clip.
      for (const char* name : {"A", "B", "C", "Overworld1", "Overworld2", "BG_Z1", "BG_Z3"})
        c.renderedClips.push_back(ConstantClip(0.1f, 48000, 1, 48000, name));
      AddSoundData(o);
      AddSet(o, Set::Set1, {Set::Set2}, 1,
             {{Track::Ruby, ConstantClip(0.1f, 48000)}, {Track::Topaz, ConstantClip(0.1f, 48000)}});
      AddSet(o, Set::Set2, {Set::Set1}, 1, {{Track::Obsidian, ConstantClip(0.1f, 48000)}});
    });
  }
  // The first call in a test creates the manager and later calls return the same one.
  QZCanary* C() { return QZCanary::Singleton(); }
  std::shared_ptr<QCTrack> T(Track t) { return C()->TrackOf(t); }
};

TEST_F(CanaryTest, FirstUseMakesOnePersistentManagerWithBothSwitchesOn) {
  QZCanary* c = C();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->sceneObject().Name(), "Canary");
  EXPECT_TRUE(c->sceneObject().SurvivesSceneLoad());
  EXPECT_EQ(QZCanary::Singleton(), c);
  EXPECT_TRUE(QZCanary::IsSoundEnabled());
  EXPECT_TRUE(QZCanary::IsMusicEnabled());
  EXPECT_EQ(c->bgMusicId, -1);
  EXPECT_EQ(c->currentRenderTrackId, "");
  EXPECT_EQ(c->clipDictionary.size(), 7u);
  // 6 bar tracks and 3 more, two sources each.
  EXPECT_EQ(c->sceneObject().GetComponents<audio::AudioSource>().size(), 18u);
  for (const auto& t : c->Tracks()) EXPECT_EQ(t->Volume(), 0.0f);
  EXPECT_EQ(c->RenderedTrack1->Volume(), 0.0f);
  EXPECT_EQ(c->RenderedTrack2->Volume(), 0.0f);
  // The next scene is empty, so the manager can still be there afterwards only if its object
  // outlived the load.
  H().RegisterScene("Next", [] {});
  H().LoadSceneNow("Next");
  EXPECT_EQ(QZCanary::Singleton(), c);
}

TEST_F(CanaryTest, StoredSwitchesOtherThanOneReadAsOff) {
  struct Case {
    int stored;
    bool on;
  };
  for (Case k : {Case{1, true}, Case{0, false}, Case{2, false}, Case{-1, false}}) {
    SCOPED_TRACE(k.stored);
    SetUp();  // a fresh host: a new run
    H().Prefs().SetInt("tMusic", k.stored);
    H().Prefs().SetInt("tSound", k.stored);
    EXPECT_EQ(QZCanary::IsMusicEnabled(), k.on);
    EXPECT_EQ(QZCanary::IsSoundEnabled(), k.on);
  }
}

TEST_F(CanaryTest, SwitchesArePersistedAtOnce) {
  QZCanary::DisableSoundEffects();
  // The fallback passed to GetInt is the opposite of the expected value, so a switch that was not
  // written fails the check instead of passing by default.
  EXPECT_EQ(H().Prefs().GetInt("tSound", 1), 0);
  EXPECT_FALSE(QZCanary::IsSoundEnabled());
  EXPECT_EQ(QZCanary::PlaySoundEffect("NormalClick", false), nullptr);
  EXPECT_EQ(QZCanary::PlaySoundGameClips("click", false), nullptr);
  QZCanary::EnableSoundEffects();
  EXPECT_EQ(H().Prefs().GetInt("tSound", 0), 1);
  // This is still the same frame as the refused call above, so a call made while effects are off
  // does not use up the id's one start per frame.
  EXPECT_NE(QZCanary::PlaySoundEffect("NormalClick", false), nullptr);
  QZCanary::DisableMusic();
  EXPECT_EQ(H().Prefs().GetInt("tMusic", 1), 0);
  QZCanary::EnableMusic();
  EXPECT_EQ(H().Prefs().GetInt("tMusic", 0), 1);
  EXPECT_TRUE(QZCanary::IsMusicEnabled());
}

TEST_F(CanaryTest, WithMusicOffOnlyTheBarMixingActs) {
  H().Prefs().SetInt("tMusic", 0);  // as a previous run's DisableMusic left it
  QZCanary* c = C();
  QZCanary::PlayRenderedMusic("A");
  c->PlayBGMusic(1);
  c->PlayBGMusic(std::string("BG_Z1"));
  c->PlayMapMusic();
  c->SwitchToCombat();
  c->SwitchToAmbience();
  Seconds(1);
  EXPECT_EQ(c->currentRenderTrackId, "");
  EXPECT_EQ(c->bgMusicId, -1);
  EXPECT_FALSE(c->RenderedTrack1->CurrentAudioSource()->IsPlaying());
  EXPECT_FALSE(c->RenderedTrack2->CurrentAudioSource()->IsPlaying());
  EXPECT_FALSE(c->BGAmbientTrack->CurrentAudioSource()->IsPlaying());
  EXPECT_EQ(T(Track::Obsidian)->Volume(), 0.0f);
  EXPECT_TRUE(log_.Contains("IsMusicEnabled False"));
  // StartMusic, StopMusic and Mute still move volumes while the stored switch is off; 5.5 s leaves
  // half a second beyond their 5 s fades.
  QZCanary::StartMusic();
  Seconds(5.5f);
  for (const auto& t : c->Tracks()) EXPECT_EQ(t->Volume(), 1.0f);
  QZCanary::StopMusic();
  Seconds(5.5f);
  for (const auto& t : c->Tracks()) EXPECT_EQ(t->Volume(), 0.0f);
  // The rendered track never started and is at 0, so it needs a volume of its own before Mute can
  // be seen to clear it.
  c->RenderedTrack1->Volume(0.4f);
  QZCanary::Mute();
  EXPECT_EQ(c->RenderedTrack1->Volume(), 0.0f);
}

TEST_F(CanaryTest, MixingOperationsReachTheirTargetsInTheirTimes) {
  struct Case {
    const char* what;
    std::function<void(QZCanary&)> op;
    float seconds;  // the longest fade of the operation
    float ruby, obsidian, others, rendered, ambience;
  };
  // The starting volume differs from each target in the table (0, 0.3 and 1), so a track that was
  // left alone can be told from one that was moved.
  const float kept = 0.6f;
  const Case cases[] = {
      {"Mute", [](QZCanary&) { QZCanary::Mute(); }, 0, 0, 0, 0, 0, kept},
      {"StartMusic", [](QZCanary&) { QZCanary::StartMusic(); }, 5, 1, 1, 1, kept, kept},
      {"StopMusic", [](QZCanary&) { QZCanary::StopMusic(); }, 5, 0, 0, 0, kept, kept},
      {"SwitchToCombat", [](QZCanary& c) { c.SwitchToCombat(); }, 20, 0.3f, 1, kept, 0, 0},
      {"SwitchToAmbience", [](QZCanary& c) { c.SwitchToAmbience(); }, 8, 1, 0, kept, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    QZCanary* c = C();
    // The cases share one manager, so the piece id and the volumes are put back before each
    // operation. The id is set by hand and no piece is playing.
    c->currentRenderTrackId = "A";
    std::vector<std::shared_ptr<QCTrack>> all = c->Tracks();
    all.insert(all.end(), {c->RenderedTrack1, c->RenderedTrack2, c->BGAmbientTrack});
    for (const auto& t : all) t->SetVolumeTarget(kept, 0);
    k.op(*c);
    if (k.seconds > 0) {
      // One second before the end Ruby must still be short of its target, and 1.5 s more goes half
      // a second past it. For SwitchToCombat the checks fall at 19 s and 20.5 s.
      Seconds(k.seconds - 1);  // still on the way
      EXPECT_NE(T(Track::Ruby)->Volume(), k.ruby);
      Seconds(1.5f);
    }
    EXPECT_FLOAT_EQ(T(Track::Ruby)->Volume(), k.ruby);
    EXPECT_FLOAT_EQ(T(Track::Obsidian)->Volume(), k.obsidian);
    for (Track t : {Track::Topaz, Track::Emerald, Track::Sapphire, Track::Ivory})
      EXPECT_FLOAT_EQ(T(t)->Volume(), k.others);
    EXPECT_FLOAT_EQ(c->RenderedTrack1->Volume(), k.rendered);
    EXPECT_FLOAT_EQ(c->RenderedTrack2->Volume(), k.rendered);
    EXPECT_FLOAT_EQ(c->BGAmbientTrack->Volume(), k.ambience);
    // In this table the operations that take the rendered tracks to 0 are also the ones that
    // forget the current piece.
    const bool clears = k.rendered != kept;
    EXPECT_EQ(c->currentRenderTrackId, clears ? "" : "A");
  }
}

TEST_F(CanaryTest, RenderedMusicCrossFadesBetweenItsTwoTracks) {
  QZCanary* c = C();
  QZCanary::PlayRenderedMusic("A");
  EXPECT_EQ(c->currentRenderTrackId, "A");
  // The first piece goes to RenderedTrack2 and the next one to RenderedTrack1; the tests below
  // count on this alternation.
  audio::AudioSource* a = c->RenderedTrack2->CurrentAudioSource();
  EXPECT_EQ(a->Clip()->Name(), "A");
  EXPECT_TRUE(a->Loop());
  EXPECT_EQ(c->RenderedTrack2->Volume(), 0.0f);
  Seconds(1.5f);
  // Halfway through the default 3 s fade the volume is near 0.5. One frame changes it by about
  // 0.005, so the tolerance covers a fade that begins a frame or so late.
  EXPECT_NEAR(c->RenderedTrack2->Volume(), 0.5f, 0.02f);
  const float time = a->Time();
  QZCanary::PlayRenderedMusic("A");  // already playing: only the bar tracks' fade again
  // 3.75 s have now passed since the piece began. A fade started again from 0.5 would have reached
  // only about 0.875, so a volume of 1 shows the repeated call left it alone.
  Seconds(2.25f);
  EXPECT_TRUE(a->IsPlaying());
  // The clip is 1 s long and loops: its position was about 0.5 s and is now about 0.75 s. Had the
  // second call restarted it, the position would be about 0.25 s.
  EXPECT_GT(a->Time(), time);
  EXPECT_EQ(c->RenderedTrack2->Volume(), 1.0f);
  QZCanary::PlayRenderedMusic("B", 2);  // in at once, A out over 2 s
  EXPECT_EQ(c->RenderedTrack1->Volume(), 1.0f);
  EXPECT_EQ(c->RenderedTrack1->CurrentAudioSource()->Clip()->Name(), "B");
  Seconds(2.5f);
  EXPECT_EQ(c->RenderedTrack2->Volume(), 0.0f);
  EXPECT_FALSE(a->IsPlaying());
}

TEST_F(CanaryTest, APieceStartedDuringAFadeOutOfItsTrackKeepsPlaying) {
  QZCanary* c = C();
  QZCanary::PlayRenderedMusic("A");  // on RenderedTrack2
  Seconds(4);
  QZCanary::PlayRenderedMusic("B");  // track 2 fades out over 3 s, then would stop
  Seconds(1);
  QZCanary::PlayRenderedMusic("C");  // back on track 2: stopped at once, takes C
  audio::AudioSource* now = c->RenderedTrack2->CurrentAudioSource();
  EXPECT_EQ(now->Clip()->Name(), "C");
  // A's fade-out had 2 s left when C began and C's fade-in takes 3 s, so both would be over by
  // now.
  Seconds(4);  // past the end of A's fade-out
  EXPECT_TRUE(now->IsPlaying());
  EXPECT_EQ(c->RenderedTrack2->Volume(), 1.0f);
  EXPECT_EQ(c->currentRenderTrackId, "C");
}

TEST_F(CanaryTest, AMissingPieceStillFadesTheOldOneAndIsRecorded) {
  QZCanary* c = C();
  QZCanary::PlayRenderedMusic("A");
  Seconds(3.5f);
  QZCanary::PlayRenderedMusic("Missing");
  // The requested id is kept even though no clip has that name, so a recorded id is no proof that
  // something plays.
  EXPECT_EQ(c->currentRenderTrackId, "Missing");
  Seconds(3.5f);
  EXPECT_FALSE(c->RenderedTrack2->CurrentAudioSource()->IsPlaying());
  EXPECT_FALSE(c->RenderedTrack1->CurrentAudioSource()->IsPlaying());
}

TEST_F(CanaryTest, MapMusicStartsOnlyWhenNoMapPiecePlays) {
  QZCanary* c = C();
  QZCanary::PlayRenderedMusic("Overworld2");
  c->PlayMapMusic();
  EXPECT_EQ(c->currentRenderTrackId, "Overworld2");
  QZCanary::PlayRenderedMusic("A");
  // The piece is picked with a draw from AudioRandom: 0 gives the first map piece and 1, the top
  // of the range, still gives a valid one, the second.
  H().AudioRandom().OverrideValue([] { return 0.0f; });
  c->PlayMapMusic();
  EXPECT_EQ(c->currentRenderTrackId, "Overworld1");
  // Mute clears the current piece id, so the next PlayMapMusic finds no map piece playing and
  // draws again.
  QZCanary::Mute();
  H().AudioRandom().OverrideValue([] { return 1.0f; });
  c->PlayMapMusic();
  EXPECT_EQ(c->currentRenderTrackId, "Overworld2");
  // The fourth piece is on the first rendered track again, fading in over 3 s.
  EXPECT_EQ(c->RenderedTrack1->CurrentAudioSource()->Clip()->Name(), "Overworld2");
  EXPECT_EQ(c->RenderedTrack1->Volume(), 0.0f);
  // The checks at 2.5 s and 3.5 s lie on either side of the end of the 3 s fade.
  Seconds(2.5f);
  EXPECT_LT(c->RenderedTrack1->Volume(), 1.0f);
  Seconds(1);
  EXPECT_EQ(c->RenderedTrack1->Volume(), 1.0f);
}

TEST_F(CanaryTest, AmbienceByZoneAndByName) {
  QZCanary* c = C();
  c->PlayBGMusic(3);
  // Asking for the zone that is already current is ignored, hence a single log line. StopBGMusic
  // sets the id back to -1, which lets the same zone start again.
  c->PlayBGMusic(3);
  EXPECT_EQ(c->bgMusicId, 3);
  EXPECT_EQ(std::count(log_.Lines().begin(), log_.Lines().end(), "Play BG_Z3"), 1);
  audio::AudioSource* first = c->BGAmbientTrack->CurrentAudioSource();
  EXPECT_TRUE(first->Loop());
  EXPECT_EQ(first->Volume(), 0.5f);
  c->StopBGMusic();
  EXPECT_EQ(c->bgMusicId, -1);
  EXPECT_FALSE(first->IsPlaying());
  c->PlayBGMusic(3);
  EXPECT_EQ(std::count(log_.Lines().begin(), log_.Lines().end(), "Play BG_Z3"), 2);
  // The zone 3 loop from the call above is not stopped by this and is still heard at the end of
  // the test.
  c->PlayBGMusic(2);  // no such clip: recorded, nothing plays, no line
  EXPECT_EQ(c->bgMusicId, 2);
  EXPECT_FALSE(log_.Contains("Play BG_Z2"));
  log_.Clear();
  c->PlayBGMusic(std::string("BG_Z1"));
  EXPECT_EQ(log_.Lines(), (std::vector<std::string>{"IsMusicEnabled True", "PlayBGMusicBG_Z1"}));
  // Playing by name leaves the zone id as it was, here the 2 from the zone without a clip.
  EXPECT_EQ(c->bgMusicId, 2);
  // The new ambience started beside the previous looping one.
  EXPECT_TRUE(c->BGAmbientTrack->audioSource1->IsPlaying());
  EXPECT_TRUE(c->BGAmbientTrack->audioSource2->IsPlaying());
}

TEST_F(CanaryTest, AnEffectIdSoundsOncePerFrame) {
  QZCanary* c = C();
  EXPECT_NE(QZCanary::PlaySoundEffect("NormalClick", false), nullptr);
  EXPECT_EQ(QZCanary::PlaySoundEffect("NormalClick", false), nullptr);
  // Both entry points share the once-per-frame mark of an id, and the next frame clears it.
  EXPECT_EQ(QZCanary::PlaySoundClips("NormalClick", false), nullptr);
  Frames(1);
  audio::AudioSource* next = QZCanary::PlaySoundClips("NormalClick", false);
  ASSERT_NE(next, nullptr);
  // The refused calls moved neither the variant nor the source ring: the second sound that starts
  // is v1 and the ring stands at 2.
  EXPECT_EQ(next->Clip()->Name(), "v1");
  EXPECT_EQ(c->SoundEffectData()->currentSourceIndex, 2);
}

TEST_F(CanaryTest, EffectsPlayAtTheCameraUnlessGivenAPlace) {
  auto* camera = H().CreateObject("camera");
  camera->Tag(audio::kMainCameraTag);
  camera->transform().LocalPosition({2, 3, -10});
  audio::AudioSource* s = QZCanary::PlaySoundGameClips("click", false);
  // A place given in two dimensions replaces x and y, while z still comes from the camera.
  EXPECT_EQ(s->transform().Position(), host::Vector3(2, 3, -10));
  s = QZCanary::PlaySoundGameClips("click", {7, 8}, false);
  EXPECT_EQ(s->transform().Position(), host::Vector3(7, 8, -10));
}

TEST_F(CanaryTest, FadeAudioOutTakesASecondPerUnitOfVolume) {
  QZCanary* c = C();
  auto* holder = H().CreateObject("fx");
  auto* s = holder->AddComponent<audio::AudioSource>();
  s->Volume(0.5f);
  QZCanary::FadeAudioOut(s);
  // 16 frames of 1/64 s take 0.25 off the volume of 0.5. After 16 more it reaches 0 and the source
  // leaves the list.
  Frames(16);  // a quarter of a second
  EXPECT_FLOAT_EQ(s->Volume(), 0.25f);
  Frames(16);
  EXPECT_EQ(s->Volume(), 0.0f);
  EXPECT_TRUE(c->fadeOutList.empty());
  QZCanary::DisableSoundEffects();
  s->Volume(0.5f);
  // With effects switched off the request is ignored, so half a second later the volume has not
  // moved.
  QZCanary::FadeAudioOut(s);
  Frames(32);
  EXPECT_EQ(s->Volume(), 0.5f);
  // A source destroyed while it fades leaves the list without harm.
  QZCanary::EnableSoundEffects();
  QZCanary::FadeAudioOut(s);
  H().Destroy(holder);
  Frames(2);
  EXPECT_TRUE(c->fadeOutList.empty());
}

// Derives from CanaryFixture directly, so no template exists until a test registers one.
class CanaryEdgeTest : public CanaryFixture {};

// Static calls have to cope with a null Singleton: the switches read as off and the play calls
// return null.
TEST_F(CanaryEdgeTest, WithoutATemplateEveryCallIsHarmless) {
  EXPECT_EQ(QZCanary::Singleton(), nullptr);
  EXPECT_TRUE(log_.Contains("No stored template at path \"Canary\""));
  EXPECT_FALSE(QZCanary::IsMusicEnabled());
  QZCanary::Mute();
  QZCanary::PlayRenderedMusic("A");
  QZCanary::DisableMusic();
  EXPECT_EQ(QZCanary::PlaySoundEffect("NormalClick", false), nullptr);
}

TEST_F(CanaryEdgeTest, WithoutSetsOrSoundDataNothingPlays) {
  // A null fill leaves a template holding nothing but the manager.
  RegisterCanary(nullptr);
  QZCanary* c = QZCanary::Singleton();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->currentSet.Get(), nullptr);
  EXPECT_EQ(c->SoundEffectData(), nullptr);
  EXPECT_EQ(QZCanary::PlaySoundEffect("NormalClick", false), nullptr);
  EXPECT_EQ(QZCanary::PlaySoundGameClips("click", false), nullptr);
  Seconds(2);
  // No rendered sample rises above 0. The six bar tracks exist all the same, since they do not
  // depend on the sets.
  EXPECT_EQ(FirstAbove(0), -1);
  EXPECT_EQ(c->Tracks().size(), 6u);
}

TEST_F(CanaryEdgeTest, ATemplateWithoutTheManagerIsRefused) {
  H().RegisterTemplate("Canary", [this] { return H().CreateObject("empty"); });
  EXPECT_EQ(QZCanary::Singleton(), nullptr);
  EXPECT_TRUE(log_.Contains("QZCanary: the template \"Canary\" has no QZCanary"));
}

}  // namespace
