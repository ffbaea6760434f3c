/*
 * Requests ads from the primary network, keeps the latest object of each kind and reacts to its
 * events. Initialize hooks the rewarded video and starts the interstitial, native and banner
 * requests; results come back through the Handle methods, so the two full-screen Show methods
 * check that an ad is loaded first. An interstitial is requested again when it closes, a rewarded
 * video after its reward is granted.
 */
#include "app/ads/n_mobile_ads.h"

#include <charconv>
#include <cmath>

#include "app/ads/n_ad_manager.h"
#include "platform/ads/ad_size.h"
#include "platform/host/host.h"
#include "platform/host/kept_service.h"
#include "platform/host/log.h"

HOST_METHODS(NMobileAds, HOST_METHOD(NMobileAds, Initialize), HOST_METHOD(NMobileAds, RequestBanner),
             HOST_METHOD(NMobileAds, RequestInterstitial), HOST_METHOD(NMobileAds, RequestNativeExpressAdView),
             HOST_METHOD(NMobileAds, RequestRewardBasedVideo), HOST_METHOD(NMobileAds, ShowInterstitial))

host::Ref<host::SceneObject> NMobileAds::parentObject;
host::Ref<NMobileAds> NMobileAds::instance_;

namespace {

// The manager's ids, or its defaults when no manager is running.
struct Ids {
  std::string inter = NAdManager::kDefaultInterID, banner = NAdManager::kDefaultBannerID,
              reward = NAdManager::kDefaultRewardID, native = NAdManager::kDefaultNativeID;
};
Ids CurrentIds() {
  Ids ids;
  // Filled by position, so the order must match Ids: inter, banner, reward, native. All four are
  // strings, and a swap would still compile.
  if (NAdManager* m = NAdManager::Instance()) ids = {m->netInterID, m->netBannerID, m->netRewardID, m->netNativeID};
  return ids;
}

// The shortest text that reads back as the same value, of its own type: a float is never
// widened to a double first (that would print digits the float does not have).
template <class T>
std::string DecimalText(T v) {
  char buffer[64];
  // to_chars writes no terminating zero, so the end pointer it returns sets the string's length.
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, r.ptr);
}

}  // namespace

const host::StaticReset NMobileAds::resetStatics_{&NMobileAds::ResetStatics};

void NMobileAds::ResetStatics() {
  parentObject = nullptr;
  instance_ = nullptr;
}

NMobileAds* NMobileAds::Instance() {
  if (NMobileAds* m = instance_.Get()) return m;
  return host::MakeKeptService("NMobileAds", parentObject, instance_);
}

void NMobileAds::Initialize() {
  host::Log("Mobile Initialize");
  // The rewarded video comes from a shared Instance(), so its handlers are attached here and not
  // at each request, unlike the banner and interstitial, which are created and hooked anew every
  // time.
  rewardBasedVideo = ads::RewardBasedVideoAd::Instance();
  rewardBasedVideo->OnAdLoaded += {this, &NMobileAds::HandleRewardBasedVideoLoaded};
  rewardBasedVideo->OnAdFailedToLoad += {this, &NMobileAds::HandleRewardBasedVideoFailedToLoad};
  rewardBasedVideo->OnAdOpening += {this, &NMobileAds::HandleRewardBasedVideoOpened};
  rewardBasedVideo->OnAdStarted += {this, &NMobileAds::HandleRewardBasedVideoStarted};
  rewardBasedVideo->OnAdRewarded += {this, &NMobileAds::HandleRewardBasedVideoRewarded};
  rewardBasedVideo->OnAdClosed += {this, &NMobileAds::HandleRewardBasedVideoClosed};
  rewardBasedVideo->OnAdLeavingApplication += {this, &NMobileAds::HandleRewardBasedVideoLeftApplication};
  RequestInterstitial();
  RequestNativeExpressAdView();
  RequestBanner();
}

void NMobileAds::RequestBanner() {
  const host::ScreenInfo& screen = host::Host::Instance().Screen();
  // Uses the safe area's width when it is positive, else the full screen's. A width of 1080 pixels
  // at scale 2.625 gives 411.43, cut to 411; 2048 pixels at scale 2 give 1024, capped to 728.
  const float pixels = screen.safeArea.width > 0 ? screen.safeArea.width : static_cast<float>(screen.width);
  int widthDp = static_cast<int>(pixels / ads::DeviceScale());  // truncated toward zero
  if (widthDp >= 728) widthDp = 728;
  const ads::AdSize size = ads::AdSize::AnchoredAdaptiveBannerForCurrentOrientation(widthDp);
  // A replaced banner would stay on screen for good: take it down first.
  if (bannerView) bannerView->Destroy();
  bannerView = ads::BannerView::Create(CurrentIds().banner, size, ads::AdPosition::Bottom);
  bannerView->OnAdLoaded += {this, &NMobileAds::HandleAdLoaded};
  bannerView->OnAdFailedToLoad += {this, &NMobileAds::HandleAdFailedToLoad};
  bannerView->OnAdOpening += {this, &NMobileAds::HandleAdOpened};
  bannerView->OnAdClosed += {this, &NMobileAds::HandleAdClosed};
  bannerView->OnAdLeavingApplication += {this, &NMobileAds::HandleAdLeftApplication};
  // Loading starts after the handlers are attached, so that an early event cannot be missed.
  bannerView->LoadAd(CreateAdRequest());
}

void NMobileAds::RequestInterstitial() {
  interstitial = ads::InterstitialAd::Create(CurrentIds().inter);
  interstitial->OnAdLoaded += {this, &NMobileAds::HandleInterstitialLoaded};
  interstitial->OnAdFailedToLoad += {this, &NMobileAds::HandleInterstitialFailedToLoad};
  interstitial->OnAdOpening += {this, &NMobileAds::HandleInterstitialOpened};
  interstitial->OnAdClosed += {this, &NMobileAds::HandleInterstitialClosed};
  interstitial->OnAdLeavingApplication += {this, &NMobileAds::HandleInterstitialLeftApplication};
  interstitial->LoadAd(CreateAdRequest());
}

// The ad held so far stays available to GetNativeData until a new one arrives in
// HandleUnifiedNativeAdLoaded.
void NMobileAds::RequestNativeExpressAdView() {
  const std::string id = CurrentIds().native;
  host::Log("RequestNativeExpressAdView" + id);
  auto loader = ads::AdLoader::Builder(id).ForUnifiedNativeAd().Build();
  loader->OnUnifiedNativeAdLoaded += {this, &NMobileAds::HandleUnifiedNativeAdLoaded};
  loader->OnAdFailedToLoad += {this, &NMobileAds::HandleNativeAdFailedToLoad};
  loader->LoadAd(CreateAdRequest());
}

void NMobileAds::RequestRewardBasedVideo() {
  // Covers a request made before Initialize has set the pointer.
  if (!rewardBasedVideo) rewardBasedVideo = ads::RewardBasedVideoAd::Instance();
  rewardBasedVideo->LoadAd(CreateAdRequest(), CurrentIds().reward);
}

// An ad that is not ready is not shown later by itself: this call only starts a new request, in
// place of any still loading, and a later call can show the result.
void NMobileAds::ShowInterstitial() {
  if (interstitial && interstitial->IsLoaded()) {
    interstitial->Show();
    return;
  }
  RequestInterstitial();
  host::Log("Interstitial is not ready yet");
}

// The callback is stored even when no video is ready, and the next call replaces it.
// HandleRewardBasedVideoRewarded runs it, not the closed handler, so closing without a reward does
// not trigger it.
void NMobileAds::ShowRewardBasedVideo(QZ::VoidDelegate callBack) {
  callBackReward = std::move(callBack);
  if (rewardBasedVideo && rewardBasedVideo->IsLoaded()) rewardBasedVideo->Show();
  else host::Log("Reward based video ad is not ready yet");
}

std::shared_ptr<ads::UnifiedNativeAd> NMobileAds::GetNativeData() const {
  // Null until the first native ad has arrived; afterwards the latest one.
  return unifiedNativeAdLoaded ? nativeAd : nullptr;
}

ads::AdRequest NMobileAds::CreateAdRequest() const { return ads::AdRequest::Builder().Build(); }

// Picks 32, 50 or 90 density units by screen height and returns pixels. At 420 dpi, 420 / 160 =
// 2.625 rounds to d = 3, so a height of 1920 is above 1200 but within 2160 and gives 150. At 400
// dpi, 2.5 rounds to 2, the limits become 800 and 1440, and the same height gives 180.
int NMobileAds::CalculateBannerHeight() const {
  const host::ScreenInfo& screen = host::Host::Instance().Screen();
  // Round half to even, as the platform's rounding does.
  const int d = static_cast<int>(std::nearbyint(screen.dpi / 160.0f));
  if (screen.height <= 400 * d) return 32 * d;
  if (screen.height <= 720 * d) return 50 * d;
  return 90 * d;
}

float NMobileAds::DeviceDiagonalSizeInInches() const {
  const host::ScreenInfo& screen = host::Host::Instance().Screen();
  const float w = static_cast<float>(screen.width) / screen.dpi;
  const float h = static_cast<float>(screen.height) / screen.dpi;
  const float inches = std::sqrt(w * w + h * h);
  host::Log("Getting device inches: " + DecimalText(inches));
  return inches;
}

void NMobileAds::HandleAdLoaded() {
  // Initialize requests a banner before a screen has asked for one, so the first load is hidden.
  // The flag belongs to this singleton, not to a banner, so a replacement loaded later is not
  // hidden here.
  if (firstTime) {
    firstTime = false;
    if (bannerView) bannerView->Hide();
  }
  host::Log("HandleAdLoaded event received");
}
void NMobileAds::HandleAdFailedToLoad(const std::string& message) {
  host::Log("HandleFailedToReceiveAd Banner event received with message: " + message);
}
void NMobileAds::HandleAdOpened() { host::Log("HandleAdOpened event received"); }
void NMobileAds::HandleAdClosed() { host::Log("HandleAdClosed event received"); }
void NMobileAds::HandleAdLeftApplication() { host::Log("HandleAdLeftApplication event received"); }

void NMobileAds::HandleInterstitialLoaded() { host::Log("HandleInterstitialLoaded event received"); }
void NMobileAds::HandleInterstitialFailedToLoad(const std::string& message) {
  host::Log("HandleInterstitialFailedToLoad event received with message: " + message);
}
void NMobileAds::HandleInterstitialOpened() { host::Log("HandleInterstitialOpened event received"); }
void NMobileAds::HandleInterstitialClosed() {
  RequestInterstitial();
  host::Log("HandleInterstitialClosed event received");
}
void NMobileAds::HandleInterstitialLeftApplication() { host::Log("HandleInterstitialLeftApplication event received"); }

void NMobileAds::HandleUnifiedNativeAdLoaded(std::shared_ptr<ads::UnifiedNativeAd> ad) {
  host::Log("HandleUnifiedNativeAdLoaded");
  // Replaces only this class's hold: a view that took the previous ad through GetNativeData still
  // shares ownership of it.
  nativeAd = std::move(ad);
  unifiedNativeAdLoaded = true;
}
// The last ad and its flag stay as they were, so GetNativeData goes on returning it.
void NMobileAds::HandleNativeAdFailedToLoad(const std::string& message) {
  host::Log("Native ad failed to load: " + message);
}

void NMobileAds::HandleRewardBasedVideoLoaded() { host::Log("HandleRewardBasedVideoLoaded event received"); }
void NMobileAds::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
  host::Log("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
}
void NMobileAds::HandleRewardBasedVideoOpened() { host::Log("HandleRewardBasedVideoOpened event received"); }
void NMobileAds::HandleRewardBasedVideoStarted() { host::Log("HandleRewardBasedVideoStarted event received"); }
void NMobileAds::HandleRewardBasedVideoRewarded(const ads::Reward& reward) {
  // A copy is run because the callback may itself call ShowRewardBasedVideo, which replaces
  // callBackReward and could destroy the delegate while it runs.
  const QZ::VoidDelegate callback = callBackReward;
  if (callback) callback();
  host::Log("HandleRewardBasedVideoRewarded event received for " + DecimalText(reward.Amount) + " " + reward.Type);
  RequestRewardBasedVideo();
}
void NMobileAds::HandleRewardBasedVideoClosed() { host::Log("HandleRewardBasedVideoClosed event received"); }
void NMobileAds::HandleRewardBasedVideoLeftApplication() {
  host::Log("HandleRewardBasedVideoLeftApplication event received");
}
