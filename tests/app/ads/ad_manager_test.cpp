/*
 * Drives the ad manager, the mobile-ad singleton and the weighted picker on a simulated host, and
 * judges them by logged lines, public fields and the full-screen view. Time moves in two ways:
 * Step runs frames, on which load results and view events arrive, while Advance moves the scripted
 * clock that the display rule reads. A test therefore sets up screen, settings or preferences
 * first, acts, steps where an event is still to come, and clears the log beforehand when earlier
 * lines could match.
 */
#include <gtest/gtest.h>

#include "app/ads/ad_manager_video.h"
#include "app/ads/n_ad_manager.h"
#include "app/ads/n_is_remove_ads.h"
#include "app/ads/n_mobile_ads.h"
#include "app/ads/n_random_weight.h"
#include "framework/core/qz_screen_shot.h"
#include "platform/ui/rect_transform.h"
#include "platform/ads/full_screen_ad_view.h"
#include "platform/ads/video_network.h"
#include "tests/app/ads/ads_fixture.h"

namespace {

using ads_test::AdsFixture;

class AdManagerTest : public AdsFixture {};

TEST_F(AdManagerTest, FirstInstanceStaysAndLaterCopiesDestroyThemselves) {
  NAdManager* first = StartManager();
  host::Ref<host::SceneObject> copyObject = H().CreateObject("Ads Copy");
  copyObject->AddComponent<NAdManager>();
  // The copy goes away during this frame. It is held through a Ref, which then reads as empty,
  // where a raw pointer would dangle.
  Step(0.02f);
  EXPECT_EQ(NAdManager::Instance(), first);
  EXPECT_FALSE(copyObject.Get());
  // The copy has to give way before it initializes the network a second time.
  EXPECT_EQ(Count("Mobile Initialize"), 1);
  EXPECT_TRUE(first->sceneObject().SurvivesSceneLoad());
  EXPECT_TRUE(NMobileAds::parentObject.Get() && NMobileAds::parentObject->Name() == "NMobileAds");
  EXPECT_TRUE(AdManagerVideo::parentObject.Get() && AdManagerVideo::parentObject->Name() == "AdManagerVideo");
  EXPECT_TRUE(AdManagerVideo::parentObject->GetComponent<QZScreenShot>());
  // Start-up requests interstitial, native ad and banner, in that order, and no rewarded video.
  EXPECT_LT(IndexOf("HandleInterstitialLoaded event received"), IndexOf("HandleUnifiedNativeAdLoaded"));
  EXPECT_LT(IndexOf("HandleUnifiedNativeAdLoaded"), IndexOf("HandleAdLoaded event received"));
  EXPECT_EQ(IndexOf("HandleRewardBasedVideoLoaded event received"), -1);
}

// The display rule over a scripted UTC clock.
TEST_F(AdManagerTest, DisplayRuleCounterAndTimeGate) {
  NAdManager* m = StartManager();
  struct Row {
    double advance;
    bool isShow;
    bool expected;
    bool draws;
  };
  // The advances add up to requests at 0, 2, 5.5, 6.5, 7.5 and 13 s. The forced draw at 6.5 s
  // restarts the wait, so 7.5 s is only 1 s later and is refused, while 13 s is 6.5 s later and
  // passes.
  const Row rows[] = {
      {0, false, true, true},    // first request after start passes the gate
      {2, false, false, false},  // within 5 s
      {3.5, false, true, true},  // more than 5 s after the first
      {1, true, true, true},     // forced: always draws
      {1, false, false, false},  // held back by the forced one
      {5.5, false, true, true},
  };
  for (const Row& r : rows) {
    Advance(r.advance);
    log_.Clear();
    const auto before = m->nextAdsTime;
    EXPECT_EQ(m->ShowAds(r.isShow), r.expected);
    EXPECT_TRUE(log_.Contains("ShowAds"));
    // A draw can show itself in three ways: the video network logs its show, the interstitial logs
    // that it is not ready, or a full-screen view is already up.
    const bool drew = log_.Contains("ShowAd Normal") || log_.Contains("Interstitial is not ready yet") ||
                      FullScreenOpened();
    EXPECT_EQ(drew, r.draws);
    // A refused request must leave the gate's time alone; otherwise frequent requests would keep
    // pushing the next ad away.
    EXPECT_EQ(m->nextAdsTime != before, r.draws);
    // Let any ad end so the next row starts clean.
    EndAnyAd();
  }
}

TEST_F(AdManagerTest, ForcedRequestKeepsTheDecrementedCounter) {
  NAdManager* m = StartManager();
  m->countForAds = 3;
  m->ShowAds(true);
  EXPECT_EQ(m->countForAds, 2);
  m->countForAds = 3;
  // Ten seconds is well past the 5 s gate, so only the counter can hold the next request back.
  Advance(10);
  EXPECT_FALSE(m->ShowAds(false));  // counter 2 after the decrement: held back
  EXPECT_EQ(m->countForAds, 2);
}

TEST_F(AdManagerTest, AdFreeFlagValues) {
  struct Row {
    const char* name;
    bool store;
    int value;
    bool adFree;
  };
  for (const Row r : {Row{"one", true, 1, true}, Row{"two", true, 2, false}, Row{"missing", false, 0, false}}) {
    SCOPED_TRACE(r.name);
    // gtest runs SetUp once per test, so each row rebuilds the host itself. The "missing" row
    // needs a store in which no earlier row's flag is left.
    host::Host::ResetForTests();
    SetUp();
    if (r.store) H().Prefs().SetInt("isRemoveAds", r.value);
    NAdManager* m = StartManager();
    auto* hidden = H().CreateObject("Ad Slot");
    hidden->AddComponent<NIsRemoveAds>();
    Step(0.02f, 2);
    // Only a stored 1 means ad-free; 2 counts the same as no value at all.
    EXPECT_EQ(hidden->ActiveSelf(), !r.adFree);
    log_.Clear();
    const auto next = m->nextAdsTime;
    const int count = m->countForAds;
    EXPECT_TRUE(m->ShowAds(true));
    EndAnyAd();
    // Ad-free, an unforced request straight after a forced one must still report true. Otherwise
    // either answer is accepted here, since the forced draw has just closed the time gate.
    EXPECT_TRUE(m->ShowAds(false) || !r.adFree);
    EXPECT_EQ(log_.Lines().empty(), r.adFree);
    if (r.adFree) {
      EXPECT_EQ(m->nextAdsTime, next);
      EXPECT_EQ(m->countForAds, count);
      // ShowInterstitial replaces an interstitial that is not ready, so an unchanged one shows
      // that the ad-free call did not get that far.
      auto interstitial = NMobileAds::Instance()->interstitial;
      m->ShowNetInter();
      m->ShowNetBanner();
      m->RequestNetNativeExpressAdView();
      EXPECT_EQ(NMobileAds::Instance()->interstitial, interstitial);
      EXPECT_FALSE(NMobileAds::Instance()->bannerView->IsOnScreen());
      EXPECT_TRUE(log_.Lines().empty());
    }
  }
}

TEST(RandomWeight, FixedCases) {
  host::Host::ResetForTests();
  int draws = 0;
  host::Host::Instance().Random().OverrideValue([&] {
    ++draws;
    return 0.5f;
  });
  struct Row {
    std::vector<int> weights;
    int expected;
  };
  // Zero weights are passed over, so {0, 0, 5} gives 2. With no positive weight the last index
  // comes back, 2 for three zeros, and an empty list gives 0.
  for (const Row& r : {Row{{0, 0, 5}, 2}, Row{{3, 0}, 0}, Row{{0, 0, 0}, 2}, Row{{}, 0}}) {
    for (int i = 0; i < 50; ++i) EXPECT_EQ(NRandomWeight::GetRandomWeightedIndex(r.weights), r.expected);
  }
  // The empty function lifts the fixed 0.5, so that the generator seeded next is the one compared
  // with the fresh one.
  host::Host::Instance().Random().OverrideValue({});
  host::Host::Instance().Random().InitState(5);
  EXPECT_EQ(NRandomWeight::GetRandomWeightedIndex({7}), 0);
  host::Random fresh;
  fresh.InitState(5);
  // {7} drew nothing: the generator is where a fresh one with the same seed is.
  EXPECT_EQ(host::Host::Instance().Random().Range(0, 1 << 30), fresh.Range(0, 1 << 30));
  host::Host::ResetForTests();
}

TEST(RandomWeight, SixtyFortySplitWithFixedSeed) {
  host::Host::ResetForTests();
  host::Host::Instance().Random().InitState(42);
  int counts[3] = {};
  constexpr int kDraws = 20000;
  // Weights need not add up to 100: 75 of 125 is 0.6 and 50 of 125 is 0.4. Over 20000 draws the
  // standard deviation of a share is about 0.0035, so the tolerance of 0.02 is wide, and the fixed
  // seed makes the outcome repeatable.
  for (int i = 0; i < kDraws; ++i) ++counts[NRandomWeight::GetRandomWeightedIndex({75, 50, 0})];
  EXPECT_NEAR(counts[0] / double(kDraws), 0.6, 0.02);
  EXPECT_NEAR(counts[1] / double(kDraws), 0.4, 0.02);
  EXPECT_EQ(counts[2], 0);
  // These tests have no fixture, so they reset the shared host themselves, or the seed would carry
  // over into whatever runs next.
  host::Host::ResetForTests();
}

TEST_F(AdManagerTest, ForcedDrawsSplitBetweenTheNetworks) {
  NAdManager* m = StartManager();
  int videos = 0, inters = 0;
  // Forced requests pass the time gate, so the clock can stand still for all 400. The share's
  // standard deviation is about 0.024 here, hence a wider tolerance than for the picker alone.
  for (int i = 0; i < 400; ++i) {
    log_.Clear();
    m->ShowAds(true);
    if (log_.Contains("ShowAd Normal")) ++videos;
    else ++inters;
    EndAnyAd();
  }
  EXPECT_NEAR(videos / 400.0, 0.6, 0.08);
  EXPECT_EQ(videos + inters, 400);
}

TEST_F(AdManagerTest, BannerWidthCases) {
  struct Row {
    const char* name;
    int width;
    float safeWidth;
    float dpi;
    int expectedDp;
  };
  // The expected width is pixels * 160 / dpi, cut to a whole number and capped at 728: 600 at 320
  // dpi gives 300, 1081 at 480 dpi gives 360.33 and so 360, and 2400 at 160 dpi is capped.
  const Row rows[] = {
      {"wide safe area capped", 2400, 2400, 160, 728},
      {"safe area of width 0 falls back to the screen", 600, 0, 320, 300},
      {"truncated toward zero", 1081, 1081, 480, 360},
      {"exactly 728", 1456, 1456, 320, 728},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    H().Screen().width = r.width;
    H().Screen().height = 2340;
    H().Screen().dpi = r.dpi;
    H().Screen().safeArea = {0, 0, r.safeWidth, 2340};
    NMobileAds::Instance()->RequestBanner();
    EXPECT_EQ(NMobileAds::Instance()->bannerView->Size().width, r.expectedDp);
    EXPECT_EQ(NMobileAds::Instance()->bannerView->Position(), ads::AdPosition::Bottom);
  }
}

TEST_F(AdManagerTest, FirstBannerLoadHidesItEvenAfterAnEarlyShow) {
  // StartManager would run three frames and let the loads finish; a single frame leaves the banner
  // still loading, which this case needs.
  auto* manager = H().CreateObject("Ads")->AddComponent<NAdManager>();
  Step(0.02f);  // started: the loads are under way
  ASSERT_TRUE(NMobileAds::Instance()->bannerView);
  EXPECT_FALSE(NMobileAds::Instance()->bannerView->IsLoaded());
  // This show comes too early: the first load to arrive hides the banner and clears firstTime, and
  // only a show after that puts it on screen.
  manager->ShowNetBanner();
  Step(0.02f, 2);
  auto banner = NMobileAds::Instance()->bannerView;
  EXPECT_TRUE(banner->IsLoaded());
  EXPECT_FALSE(banner->IsOnScreen());
  EXPECT_FALSE(NMobileAds::Instance()->firstTime);
  manager->ShowNetBanner();
  EXPECT_TRUE(banner->IsOnScreen());
  manager->HideNetBanner();
  EXPECT_FALSE(banner->IsOnScreen());
  manager->ShowNetBanner();
  manager->DisBannerNet();
  EXPECT_TRUE(banner->IsDestroyed());
  EXPECT_EQ(NMobileAds::Instance()->bannerView, banner);  // the reference is kept
}

TEST_F(AdManagerTest, BannerStripSitsAboveTheSafeAreaBottom) {
  // The safe area starts 96 pixels up, so the strip's lower edge must be at 96 and not at 0. The
  // screen is set before the manager starts because start-up already requests the banner.
  H().Screen() = {1080, 2340, 420, {0, 96, 1080, 2200}};
  NAdManager* m = StartManager();
  m->ShowNetBanner();
  Step(0.02f);
  auto banner = NMobileAds::Instance()->bannerView;
  ASSERT_TRUE(banner->Strip());
  host::SceneObject* strip = banner->Strip()->Children().front();
  const host::Rect r = ui::RectTransform::Of(*strip).ScreenRect();
  EXPECT_NEAR(r.y, 96, 1);
  EXPECT_NEAR(r.height, banner->HeightPixels(), 1);
  EXPECT_NEAR(r.width, 1080, 1);
}

TEST_F(AdManagerTest, InterstitialNotReadyStartsANewLoad) {
  // This has to come before the start, whose own three requests are the ones that fail below.
  ads::Settings().fill = 0;
  ads::Settings().noFillMessage = "Nothing to show";
  StartManager();
  EXPECT_TRUE(log_.Contains("HandleInterstitialFailedToLoad event received with message: Nothing to show"));
  EXPECT_TRUE(log_.Contains("HandleFailedToReceiveAd Banner event received with message: Nothing to show"));
  EXPECT_TRUE(log_.Contains("Native ad failed to load: Nothing to show"));
  auto old = NMobileAds::Instance()->interstitial;
  NMobileAds::Instance()->ShowInterstitial();
  EXPECT_TRUE(log_.Contains("Interstitial is not ready yet"));
  EXPECT_NE(NMobileAds::Instance()->interstitial, old);
  // Checked without a step in between, because the new load's result would arrive on a later
  // frame.
  EXPECT_TRUE(NMobileAds::Instance()->interstitial->IsLoading());
}

TEST_F(AdManagerTest, InterstitialShowsClosesAndIsReplaced) {
  StartManager();
  auto first = NMobileAds::Instance()->interstitial;
  ASSERT_TRUE(first->IsLoaded());
  NMobileAds::Instance()->ShowInterstitial();
  auto* view = ads::FullScreenAdView::Active();
  ASSERT_TRUE(view);
  Step(0.02f);
  EXPECT_TRUE(log_.Contains("HandleInterstitialOpened event received"));
  EXPECT_FALSE(view->CloseVisible());
  view->Close();  // not offered yet
  EXPECT_EQ(ads::FullScreenAdView::Active(), view);
  // With the 0.02 s before, these six steps make 0.62 s, past the fixture's 0.5 s before closing
  // is offered.
  Step(0.1f, 6);
  EXPECT_TRUE(view->CloseVisible());
  view->ClickCallToAction();
  view->Close();
  Step(0.02f, 2);
  EXPECT_FALSE(ads::FullScreenAdView::Active());
  EXPECT_TRUE(log_.Contains("HandleInterstitialLeftApplication event received"));
  const int closed = IndexOf("HandleInterstitialClosed event received");
  ASSERT_GE(closed, 0);
  EXPECT_NE(NMobileAds::Instance()->interstitial, first);
  auto& opened = dynamic_cast<host::RecordingUrlOpener&>(H().Urls()).Opened();
  ASSERT_EQ(opened.size(), 1u);
  // rfind from position 0 can match only at the very start, which makes this a prefix test.
  EXPECT_EQ(opened[0].rfind("https://example.com/house-ads/", 0), 0u);
}

TEST_F(AdManagerTest, RewardedTurnsBetweenTheNetworks) {
  NAdManager* m = StartManager();
  int runs = 0;
  const auto cb = QZ::VoidDelegate::FromClosure([&] { ++runs; });
  // The flag says whose turn is next, and it flips even when the network asked had nothing to
  // show. A missing ad thus costs that network its turn instead of blocking the other one.
  m->SwitchAdsReward(cb);
  EXPECT_TRUE(log_.Contains("Reward based video ad is not ready yet"));  // none was loaded
  EXPECT_TRUE(m->isVideoAdsReward);
  log_.Clear();
  m->SwitchAdsReward(cb);
  EXPECT_TRUE(log_.Contains("ShowAd HC"));
  EXPECT_FALSE(m->isVideoAdsReward);
  EndAnyAd();
  log_.Clear();
  m->SwitchAdsReward(cb);
  EXPECT_TRUE(log_.Contains("Reward based video ad is not ready yet"));
  EXPECT_FALSE(log_.Contains("ShowAd HC"));
  EXPECT_EQ(m->callActionNet, cb);
}

TEST_F(AdManagerTest, PrimaryRewardedVideoGrantsAndLoadsTheNext) {
  NAdManager* m = StartManager();
  NMobileAds* mobile = NMobileAds::Instance();
  // Start-up loads no rewarded video, so the test asks for one itself.
  mobile->RequestRewardBasedVideo();
  Step(0.02f);
  EXPECT_TRUE(log_.Contains("HandleRewardBasedVideoLoaded event received"));
  std::vector<std::string> order;
  m->ShowAdRewardNet(QZ::VoidDelegate::FromClosure([&] { order.push_back("callback"); }));
  ASSERT_TRUE(ads::FullScreenAdView::Active());
  // Clearing here drops the first load's line, so the loaded line found at the end can only belong
  // to the next request.
  log_.Clear();
  Step(0.1f, 25);  // past the 2 s video
  Step(0.02f, 2);
  EXPECT_EQ(order.size(), 1u);
  EXPECT_TRUE(log_.Contains("HandleRewardBasedVideoOpened event received"));
  EXPECT_TRUE(log_.Contains("HandleRewardBasedVideoStarted event received"));
  const int rewarded = IndexOf("HandleRewardBasedVideoRewarded event received for 10 coins");
  ASSERT_GE(rewarded, 0);
  EXPECT_LT(rewarded, IndexOf("HandleRewardBasedVideoClosed event received"));
  // The next one was requested after the reward.
  EXPECT_LT(rewarded, IndexOf("HandleRewardBasedVideoLoaded event received"));
}

TEST_F(AdManagerTest, CalculateBannerHeightTable) {
  struct Row {
    float dpi;
    int height;
    int expected;
  };
  // The expected values fit a scale of dpi / 160 rounded to a whole number, halves to even: 400
  // dpi is 2.5 and gives 2, 560 dpi is 3.5 and gives 4. Height divided by scale then picks 32 up
  // to 400, 50 up to 720 and 90 above, times the scale: 801 / 2 is 400.5, so 50 * 2 = 100.
  const Row rows[] = {{320, 800, 64},  {320, 600, 64},   {320, 801, 100}, {320, 1440, 100}, {320, 1441, 180},
                      {400, 800, 64},  {400, 801, 100},  {400, 1440, 100}, {400, 1441, 180}, {240, 400, 64},
                      {560, 1080, 128}, {480, 2340, 270}};
  for (const Row& r : rows) {
    H().Screen().dpi = r.dpi;
    H().Screen().height = r.height;
    EXPECT_EQ(NMobileAds::Instance()->CalculateBannerHeight(), r.expected) << r.dpi << " dpi, " << r.height;
  }
}

TEST_F(AdManagerTest, DeviceDiagonalIsLogged) {
  H().Screen().width = 300;
  H().Screen().height = 400;
  H().Screen().dpi = 100;
  // The sides 300 and 400 have a diagonal of 500 pixels, 5 inches at 100 dpi, logged without a
  // decimal part.
  EXPECT_FLOAT_EQ(NMobileAds::Instance()->DeviceDiagonalSizeInInches(), 5.0f);
  EXPECT_TRUE(log_.Contains("Getting device inches: 5"));
  // The float's own shortest digits, not the float widened to a double.
  H().Screen().width = 1080;
  H().Screen().height = 2340;
  H().Screen().dpi = 480;
  EXPECT_FLOAT_EQ(NMobileAds::Instance()->DeviceDiagonalSizeInInches(), 5.369183f);
  EXPECT_TRUE(log_.Contains("Getting device inches: 5.369183")) << log_.Lines().back();
}

TEST_F(AdManagerTest, NativeDataBeforeAndAfterDelivery) {
  // No manager is started, so no start-up request can deliver a native ad or add to the loads in
  // flight.
  NMobileAds* mobile = NMobileAds::Instance();
  EXPECT_EQ(mobile->GetNativeData(), nullptr);
  mobile->RequestNativeExpressAdView();
  EXPECT_TRUE(log_.Contains(std::string("RequestNativeExpressAdView") + NAdManager::kDefaultNativeID));
  EXPECT_EQ(mobile->GetNativeData(), nullptr);  // not delivered yet
  Step(0.02f);
  auto first = mobile->GetNativeData();
  ASSERT_TRUE(first);
  ads::Settings().fill = 0;
  mobile->RequestNativeExpressAdView();
  Step(0.02f);
  EXPECT_EQ(mobile->GetNativeData(), first);  // a failed load keeps the last delivered ad
  ads::Settings().fill = 1;
  mobile->RequestNativeExpressAdView();
  mobile->RequestNativeExpressAdView();  // two loaders under way: the last delivery wins
  Step(0.02f);
  EXPECT_NE(mobile->GetNativeData(), first);
  EXPECT_EQ(ads::AdLoader::LoadsInFlight(), 0);
}

}  // namespace
