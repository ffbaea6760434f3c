// The shipped "Canary" template, over the clips the clip tool made at build time.
#include <gtest/gtest.h>

#include <set>

#include "framework/audio/canary_template.h"
#include "tests/framework/audio/canary_fixture.h"

namespace {

class CanaryTemplateTest : public CanaryFixture {
 protected:
  void SetUp() override {
    CanaryFixture::SetUp();
    // This only registers the template under its name; the manager is first asked for, by
    // Singleton(), inside each test.
    RegisterCanaryTemplate(QZ_AUDIO_CLIP_DIR);
  }
};

TEST_F(CanaryTemplateTest, LoadsEveryClipAndDescribesPlayableMusic) {
  QZCanary* c = QZCanary::Singleton();
  ASSERT_NE(c, nullptr);
  // The message calls front() on the log, but it is evaluated only when the check fails, that is
  // when the log has at least one line.
  EXPECT_TRUE(log_.Lines().empty()) << log_.Lines().front();
  for (const char* name : {"Overworld1", "Overworld2", "BG_Z1", "BG_Z2"})
    EXPECT_EQ(c->clipDictionary.count(name), 1u) << name;
  QCSoundData* data = c->SoundEffectData();
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(data->clips.size(), 1u);
  EXPECT_EQ(data->clips[0].name, "NormalClick");
  EXPECT_EQ(data->clips[0].audioClip.size(), 3u);
  ASSERT_EQ(data->GameClips.size(), 1u);
  EXPECT_EQ(data->GameClips[0]->Name(), "click");

  const std::vector<QCSet*> sets = c->Sets();
  ASSERT_GE(sets.size(), 3u);
  std::set<Set> types;
  // The types are gathered before the sets are checked, because a set may name a successor that
  // stands later in the list.
  for (QCSet* s : sets) types.insert(s->type);
  for (QCSet* s : sets) {
    SCOPED_TRACE(s->name);
    std::set<Track> tracks;
    for (const auto& m : s->clips) {
      ASSERT_NE(m.audioClip, nullptr);
      tracks.insert(m.track);
      // A bar clip lasts at least its bar: no gap before the next bar.
      EXPECT_GE(m.audioClip->Length(), s->lengthInSeconds);
    }
    // Tracks are counted once each, so two clips on one track do not add up to two.
    EXPECT_GE(tracks.size(), 3u);
    // A set with neither would replay itself for ever, as the bar clock stays on a set without
    // successors.
    EXPECT_TRUE(s->canGoToAllSets || !s->setsToGoTo.empty());
    for (Set next : s->setsToGoTo) EXPECT_EQ(types.count(next), 1u);
  }
}

TEST_F(CanaryTemplateTest, PlaysMusicAndEffectsIntoTheMix) {
  QZCanary::Singleton();
  QZCanary::StartMusic();
  QZCanary::PlaySoundEffect("NormalClick", false);
  Seconds(4);
  EXPECT_GT(Rms(0, 0, Rendered()), 0.01);
  EXPECT_GT(Rms(1, 0, Rendered()), 0.01);
  float peak = 0;
  // The absolute value makes a negative swing count as a peak too.
  for (float v : output_->Samples()) peak = std::max(peak, std::fabs(v));
  EXPECT_LT(peak, 1.0f);  // the template's levels leave headroom
}

}  // namespace
