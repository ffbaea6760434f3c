/*
 * Plays sandbox videos through AdManagerVideo and checks the result lines, the reward callback,
 * the frozen time scale and the choice of game id. A request starts the video and a wait that
 * holds the time scale at 0; when the video ends, the wait gives the scale back and the result
 * arrives a little later. Play covers the three endings and steps past the end so that the result
 * is in. The time scale is shared by the whole host, so several tests look at what happens when
 * waits overlap or other code changes it meanwhile.
 */
#include <gtest/gtest.h>

#include "app/ads/ad_manager_video.h"
#include "app/ads/n_ad_manager.h"
#include "framework/core/qz_dice.h"
#include "framework/time/qz_time.h"
#include "platform/ads/full_screen_ad_view.h"
#include "platform/ads/video_network.h"
#include "tests/app/ads/ads_fixture.h"

namespace {

using ads_test::AdsFixture;
using Kind = ads::FullScreenAdView::Kind;

class VideoAdsTest : public AdsFixture {
 protected:
  // How the user lets the video end.
  enum class Ending { Watch, Skip, Fail };

  void Play(Ending ending) {
    // The step counts follow the fixture's times. Watching takes 2.5 s for a 2 s video. Skipping
    // is refused at 0.3 s and accepted at 1.2 s, since the fixture offers it after 1 s. A failing
    // video gets 1.2 s, enough to fail but too short to play to its end.
    ASSERT_TRUE(ads::VideoNetwork::IsShowing());
    ads::FullScreenAdView* v = ads::FullScreenAdView::Active();
    ASSERT_TRUE(v && v->GetKind() == Kind::Video);
    switch (ending) {
      case Ending::Watch: Step(0.1f, 25); break;
      case Ending::Skip:
        Step(0.1f, 3);
        v->Skip();  // not offered yet: nothing happens
        EXPECT_TRUE(ads::VideoNetwork::IsShowing());
        Step(0.1f, 9);
        EXPECT_EQ(v->ChipText(), "Skip \u203A");
        v->Skip();
        break;
      case Ending::Fail: Step(0.1f, 12); break;
    }
    EXPECT_FALSE(ads::VideoNetwork::IsShowing());
    Step(0.02f, 2);  // the result arrives
  }
};

TEST_F(VideoAdsTest, NormalVideoResultsLogAndResetTheCounter) {
  struct Row {
    const char* name;
    Ending ending;
    const char* line;
  };
  const Row rows[] = {{"finished", Ending::Watch, "Ad Finished. Rewarding player..."},
                      {"skipped", Ending::Skip, "Ad skipped. Son, I am dissapointed in you"},
                      {"failed", Ending::Fail, "I swear this has never happened to me before"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    SetUp();
    if (r.ending == Ending::Fail) {
      ads::Settings().playbackFailure = 1;
      ads::Settings().playbackFailureAt = 0.5f;
    }
    NAdManager* m = StartManager();
    // The counter starts at 4 so that the reset to -1 can be seen after each ending, whether the
    // video was finished, skipped or failed.
    m->countForAds = 4;
    log_.Clear();
    AdManagerVideo::Instance()->ShowAdNormal("");
    EXPECT_EQ(log_.Lines().front(), "ShowAd Normal");
    Play(r.ending);
    const int callBack = IndexOf("Call Back");
    ASSERT_GE(callBack, 0);
    // The result line has to follow "Call Back" directly, with no other line between the two.
    EXPECT_EQ(IndexOf(r.line), callBack + 1);
    EXPECT_EQ(m->countForAds, -1);
    EXPECT_EQ(ads::VideoNetwork::LastPlacement(), "");
  }
}

TEST_F(VideoAdsTest, RewardedVideoRunsItsCallbackOnlyWhenWatched) {
  StartManager();
  std::vector<std::string> order;
  host::LogCapture* capture = &log_;
  const auto cb = QZ::VoidDelegate::FromClosure([&] {
    order.push_back("callback");
    EXPECT_EQ(capture->Lines().back(), "Call Back");  // before "Ad Finished..."
  });
  AdManagerVideo::Instance()->ShowAdReward("", cb);
  EXPECT_EQ(ads::VideoNetwork::LastPlacement(), "rewardedVideo");
  Play(Ending::Watch);
  EXPECT_EQ(order.size(), 1u);
  EXPECT_GE(IndexOf("Ad Finished. Rewarding player..."), 0);

  // A counter of 3 makes a reset visible, as a normal video would turn it into -1.
  NAdManager::Instance()->countForAds = 3;
  log_.Clear();
  AdManagerVideo::Instance()->ShowAdReward("", cb);
  Play(Ending::Skip);
  // The count is still 1 from the watched video, so the skipped one did not run the callback
  // again.
  EXPECT_EQ(order.size(), 1u);
  EXPECT_TRUE(log_.Contains("Ad skipped. Son, I am dissapointed in you"));
  EXPECT_EQ(NAdManager::Instance()->countForAds, 3);  // not reset on the rewarded path
}

TEST_F(VideoAdsTest, NotReadyShowsNothingAndStoresNoCallback) {
  // No video may load, so this is set before the manager starts the network.
  ads::Settings().fill = 0;
  StartManager();
  AdManagerVideo* v = AdManagerVideo::Instance();
  v->ShowAdReward("", QZ::VoidDelegate::FromClosure([] {}));
  // The callback is stored once a video really shows. Otherwise it would stay behind and could run
  // at the end of a later video.
  EXPECT_FALSE(v->callBack);
  EXPECT_FALSE(ads::FullScreenAdView::Active());
  EXPECT_EQ(H().TimeScale(), 0);  // the wait still freezes for one frame
  Step(0.02f);
  EXPECT_EQ(H().TimeScale(), 1);
  Step(0.02f, 3);
  EXPECT_FALSE(log_.Contains("Call Back"));
}

TEST_F(VideoAdsTest, TimeStandsStillWhileAVideoShows) {
  StartManager();
  int ticks = 0;
  QZTime::Add(QZ::VoidDelegate::FromClosure([&] { ++ticks; }), 0.05f, 0);
  Step(0.1f, 2);
  const int before = ticks;
  // The scale is set before the request, because the wait remembers the value it finds when it
  // starts.
  H().TimeScale(0.5f);
  AdManagerVideo::Instance()->ShowAdNormal("");
  for (int i = 0; i < 15; ++i) {
    Step(0.1f);
    // The loop leaves before the check once the video has ended, as the scale may have been given
    // back by then.
    if (!ads::VideoNetwork::IsShowing()) break;
    EXPECT_EQ(H().TimeScale(), 0);
  }
  // One extra tick is allowed for the change into the freeze; more would mean that game time went
  // on during the video.
  EXPECT_LE(ticks, before + 1);
  Step(0.1f, 20);
  EXPECT_FALSE(ads::VideoNetwork::IsShowing());
  EXPECT_FLOAT_EQ(H().TimeScale(), 0.5f);  // the remembered scale is back
  EXPECT_GT(ticks, before + 1);
}

// The second wait starts while the scale is already 0. If it gave back what it found, the game
// would stay frozen, so after both waits have ended the scale has to be the 0.75 from before the
// first one.
TEST_F(VideoAdsTest, OverlappingWaitsGiveTheFirstScaleBack) {
  StartManager();
  H().TimeScale(0.75f);
  AdManagerVideo::Instance()->ShowAdNormal("");
  Step(0.1f, 3);
  // A second request while the first video shows: the network shows nothing, its wait overlaps.
  AdManagerVideo::Instance()->ShowAdNormal("");
  EXPECT_EQ(AdManagerVideo::RunningWaits(), 2);
  Step(0.1f, 30);
  EXPECT_EQ(AdManagerVideo::RunningWaits(), 0);
  EXPECT_FLOAT_EQ(H().TimeScale(), 0.75f);
}

// A scale set by other code during a wait has to survive it. In both orders the scale goes from
// 0.5 to 0 and then to 1, and the ending waits must leave the 1 in place and not bring back 0.5.
TEST_F(VideoAdsTest, ASceneChangeDuringTheWaitIsNotUndone) {
  StartManager();
  for (bool changeBeforeSecondWait : {true, false}) {
    SCOPED_TRACE(changeBeforeSecondWait ? "scene change, then a second wait" : "second wait, then a scene change");
    H().TimeScale(0.5f);
    AdManagerVideo::Instance()->ShowAdNormal("");
    Step(0.1f, 2);
    if (changeBeforeSecondWait) H().TimeScale(1);  // what a scene change request does
    AdManagerVideo::Instance()->ShowAdNormal("");
    Step(0.1f);
    if (!changeBeforeSecondWait) H().TimeScale(1);
    Step(0.1f, 30);
    EXPECT_EQ(AdManagerVideo::RunningWaits(), 0);
    EXPECT_FLOAT_EQ(H().TimeScale(), 1);
  }
  // Only the wait that started alone, with nothing changing the scale, gives back 0.5.
  H().TimeScale(0.5f);
  AdManagerVideo::Instance()->ShowAdNormal("");
  Step(0.1f, 30);
  EXPECT_FLOAT_EQ(H().TimeScale(), 0.5f);
}

TEST_F(VideoAdsTest, InitializeChoosesTheIdOnceAndStartsTheNetworkOnce) {
  NAdManager* m = StartManager();
  AdManagerVideo* v = AdManagerVideo::Instance();
  EXPECT_EQ(ads::VideoNetwork::InitializeCalls(), 1);
  EXPECT_EQ(ads::VideoNetwork::GameId(), v->isTest ? v->idAdsForTest : m->videoID);
  EXPECT_FALSE(ads::VideoNetwork::TestMode());
  // Flipping isTest makes the second Initialize pick the other id, which shows that the id is
  // chosen at each call while the start of the network is guarded.
  v->isTest = !v->isTest;
  v->Initialize();
  EXPECT_EQ(v->idAds, v->isTest ? v->idAdsForTest : m->videoID);  // the id changed ...
  EXPECT_EQ(ads::VideoNetwork::InitializeCalls(), 1);               // ... but no second start
  EXPECT_TRUE(ads::IsValidGameId(v->idAdsForTest));
  EXPECT_TRUE(ads::IsValidGameId(m->videoID));
}

// isTest is drawn when the instance is created, so each round destroys the parent object and lets
// the next Instance() call build a new one. With 2000 rounds the standard deviation is about 0.01,
// and the fixed seed makes the outcome repeatable.
TEST_F(VideoAdsTest, AboutThreeRunsInFourUseTheTestId) {
  int test = 0;
  constexpr int kRuns = 2000;
  H().Random().InitState(99);
  for (int i = 0; i < kRuns; ++i) {
    if (AdManagerVideo::Instance()->isTest) ++test;
    host::Host::Instance().Destroy(AdManagerVideo::parentObject.Get());
    // A step of zero seconds completes the destruction without moving time on.
    Step(0);
  }
  EXPECT_NEAR(test / double(kRuns), 0.75, 0.03);
}

}  // namespace
