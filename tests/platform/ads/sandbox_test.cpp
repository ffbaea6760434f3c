/*
 * Runs the sandbox ad network inside a test host: a load or show request goes out, its result
 * waits in a queue for the main thread, and stepping host frames lets the handlers run. The
 * fixture starts from zero latency and full fill, and tests that need a delay or a refusal change
 * those shared settings before they make a request. The last two tests need no host and check the
 * id formats and the house creatives.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/ads/ad_event.h"
#include "platform/ads/ad_loader.h"
#include "platform/ads/banner_view.h"
#include "platform/ads/delivery.h"
#include "platform/ads/full_screen_ad_view.h"
#include "platform/ads/house_ads.h"
#include "platform/ads/interstitial_ad.h"
#include "platform/ads/overlay_kit.h"
#include "platform/ads/sandbox_settings.h"
#include "platform/ads/video_network.h"
#include "platform/host/main_thread_queue.h"
#include "platform/ui/button.h"
#include "tests/support/host_fixture.h"

namespace {

class SandboxTest : public testing_support::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    ads::Settings().latencySeconds = 0;
    ads::Settings().fill = 1;
    ads::Settings().seed = 3;
    ads::Reseed();
  }
};

TEST_F(SandboxTest, EventsReachHandlersOnTheMainThreadOnly) {
  ads::Settings().latencySeconds = 0.01f;
  auto interstitial = ads::InterstitialAd::Create("pub-0000000000000001/0000000001");
  // A default-constructed id equals no running thread's id, so the last check also fails if the
  // handler never ran.
  std::thread::id seen;
  bool loaded = false;
  interstitial->OnAdLoaded += host::Delegate<void()>::FromClosure([&] {
    seen = std::this_thread::get_id();
    loaded = true;
  });
  interstitial->LoadAd(ads::AdRequest::Builder().Build());
  Step(0.02f);
  EXPECT_FALSE(loaded);  // nothing arrives before the latency has passed on the networks' thread
  // Blocks until the event has been queued, so the check below cannot pass merely because the
  // latency is still running.
  ads::WaitUntilHandedOver();
  EXPECT_FALSE(loaded);  // waiting in the main-thread queue, not run by the networks' thread
  Step(0.02f);
  EXPECT_TRUE(loaded);
  EXPECT_EQ(seen, std::this_thread::get_id());
}

TEST_F(SandboxTest, PendingEventsAreDroppedByAHostReset) {
  // The delay keeps the event pending while the host is reset.
  ads::Settings().latencySeconds = 0.01f;
  bool called = false;
  ads::Deliver([&] { called = true; });
  host::Host::ResetForTests();
  // Without this wait the drain could come before the hand-over, and the flag would stay false
  // without the reset having dropped anything.
  ads::WaitUntilHandedOver();
  host::MainThreadQueue::Drain();
  EXPECT_FALSE(called);
}

TEST_F(SandboxTest, EventHandlerMayUnsubscribeOrDestroyItsSender) {
  ads::AdEvent<> event;
  int a = 0, b = 0;
  // Declared before it is assigned, so that the closure can capture it by reference and remove the
  // very delegate that is running. The first Invoke runs both handlers and the second just the
  // remaining one, which gives 1 and 2.
  host::Delegate<void()> first;
  first = host::Delegate<void()>::FromClosure([&] {
    ++a;
    event -= first;
  });
  event += first;
  event += host::Delegate<void()>::FromClosure([&] { ++b; });
  event.Invoke();
  event.Invoke();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);

  auto banner = ads::BannerView::Create("pub-0000000000000001/0000000001", {320, 50}, ads::AdPosition::Bottom);
  // Drops the test's handle to the banner while the banner's own event is running. Nothing else
  // resets the handle, so finding it empty at the end also proves that the event arrived.
  banner->OnAdLoaded += host::Delegate<void()>::FromClosure([&] { banner.reset(); });
  banner->LoadAd(ads::AdRequest::Builder().Build());
  Step(0.02f, 2);
  EXPECT_FALSE(banner);
}

TEST_F(SandboxTest, FillSettingDecidesLoads) {
  for (float fill : {0.0f, 1.0f}) {
    ads::Settings().fill = fill;
    auto loader = ads::AdLoader::Builder("pub-0000000000000001/0000000001").ForUnifiedNativeAd().Build();
    // Both are fresh in each pass, so a result from the zero-fill pass cannot satisfy the
    // full-fill one.
    std::shared_ptr<ads::UnifiedNativeAd> got;
    std::string failure;
    loader->OnUnifiedNativeAdLoaded += host::Delegate<void(std::shared_ptr<ads::UnifiedNativeAd>)>::FromClosure(
        [&](std::shared_ptr<ads::UnifiedNativeAd> ad) { got = std::move(ad); });
    loader->OnAdFailedToLoad += host::Delegate<void(const std::string&)>::FromClosure(
        [&](const std::string& m) { failure = m; });
    loader->LoadAd(ads::AdRequest::Builder().Build());
    loader.reset();  // the network keeps it while loading
    Step(0.02f);
    EXPECT_EQ(got != nullptr, fill == 1);
    EXPECT_EQ(failure, fill == 1 ? "" : "No fill");
  }
}

TEST_F(SandboxTest, VideoNetworkResults) {
  using R = ads::VideoNetwork::ShowResult;
  // The 0.1 s frames below are counted against these times: 0.2 s is before the skip is offered,
  // 0.6 s is after it, and 1.2 s is past the end of the video. The chip is never pressed, so the
  // result is Finished.
  ads::Settings().videoSeconds = 1;
  ads::Settings().skipAfterSeconds = 0.5f;
  std::vector<R> results;
  // Both Show calls share this callback, so the vector must hold one result for each, in call
  // order.
  const ads::VideoNetwork::ShowOptions options{
      host::Delegate<void(R)>::FromClosure([&](R r) { results.push_back(r); })};
  ads::VideoNetwork::Show("", options);  // not initialised: fails, nothing shows
  EXPECT_FALSE(ads::VideoNetwork::IsShowing());
  ads::VideoNetwork::Initialize("1234567", true);
  Step(0.02f);
  ASSERT_TRUE(ads::VideoNetwork::IsReady());
  ads::VideoNetwork::Show("", options);
  EXPECT_TRUE(ads::VideoNetwork::IsShowing());
  EXPECT_EQ(ads::FullScreenAdView::Active()->ChipText(), "Skip in 1");
  // The chip takes presses only while it offers the skip.
  const auto chipTakesInput = [this] {
    // A chip that does not exist counts as taking no input.
    host::SceneObject* chip = H().Find("Skip Chip");
    return chip && chip->GetComponent<ui::Button>()->IsInteractable();
  };
  Step(0.1f, 2);
  EXPECT_FALSE(chipTakesInput());
  Step(0.1f, 4);
  EXPECT_TRUE(chipTakesInput());
  Step(0.1f, 6);
  Step(0.02f);
  EXPECT_EQ(results, (std::vector<R>{R::Failed, R::Finished}));
}

TEST(AdIds, Formats) {
  // The accepted id has 16 digits, a slash and 10 digits; the refused ones have 15 digits or a
  // dash for the slash.
  EXPECT_TRUE(ads::IsValidAdUnitId("pub-1234567890123456/1234567890"));
  EXPECT_FALSE(ads::IsValidAdUnitId("pub-123456789012345/1234567890"));
  EXPECT_FALSE(ads::IsValidAdUnitId("pub-1234567890123456-1234567890"));
  EXPECT_TRUE(ads::IsValidGameId("1234567"));
  EXPECT_FALSE(ads::IsValidGameId("123456a"));
  EXPECT_FALSE(ads::IsValidGameId("123456"));
}

TEST(HouseAds, EveryCreativeIsComplete) {
  for (const ads::HouseAd& ad : ads::HouseAds()) {
    SCOPED_TRACE(ad.id);
    EXPECT_FALSE(ad.headline.empty() || ad.body.empty() || ad.callToAction.empty() || ad.advertiser.empty());
    EXPECT_EQ(ad.url.rfind("https://example.com/", 0), 0u);
    // Ends the test on a missing picture, because both pointers are dereferenced below.
    ASSERT_TRUE(ad.icon && ad.image);
    // Checks for 16:9 by cross-multiplying, which avoids rounding: 1280 by 720 gives 11520 on both
    // sides.
    EXPECT_EQ(ad.image->Width() * 9, ad.image->Height() * 16);
    EXPECT_EQ(ad.icon->GetPixel(0, 0).a, 0);  // rounded corners
    EXPECT_EQ(ad.icon->GetPixel(96, 96).a, 255);
  }
}

}  // namespace
