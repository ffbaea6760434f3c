/*
 * Decides whether an ad may show and passes the work to the two network singletons, which hold the
 * ads. Start registers the surviving instance and initializes both networks. The ad-free flag
 * stops interstitials, banners and native requests, but not rewarded videos.
 */
#include "app/ads/n_ad_manager.h"

#include "app/ads/ad_manager_video.h"
#include "app/ads/n_mobile_ads.h"
#include "app/ads/n_random_weight.h"
#include "platform/ads/banner_view.h"
#include "platform/host/host.h"
#include "platform/host/log.h"

HOST_METHODS(NAdManager, HOST_METHOD(NAdManager, NShowAds), HOST_METHOD(NAdManager, ResetCountAds),
             HOST_METHOD(NAdManager, Init), HOST_METHOD(NAdManager, ShowNetInter),
             HOST_METHOD(NAdManager, ShowNetBanner), HOST_METHOD(NAdManager, HideNetBanner),
             HOST_METHOD(NAdManager, DisBannerNet), HOST_METHOD(NAdManager, RequestNetNativeExpressAdView),
             HOST_METHOD(NAdManager, ShowNativeNet), HOST_METHOD(NAdManager, HideNetNative))

host::Ref<NAdManager> NAdManager::instance_;

const host::StaticReset NAdManager::resetStatics_{&NAdManager::ResetStatics};

void NAdManager::ResetStatics() { instance_ = nullptr; }

bool NAdManager::IsRemoveAds() { return host::Host::Instance().Prefs().GetInt("isRemoveAds", 0) == 1; }

void NAdManager::Start() {
  host::Host& h = host::Host::Instance();
  // A duplicate returns before Init, so it does not initialize the networks again.
  if (Instance()) {
    h.Destroy(&sceneObject());
    return;
  }
  // Registered before Init, because NMobileAds reads its unit ids through Instance() for its first
  // requests and would otherwise use the defaults.
  Instance(this);
  h.KeepAcrossSceneLoads(&sceneObject());
  countForAds = -1;
  Init();
}

void NAdManager::Init() {
  NMobileAds::Instance()->Initialize();
  AdManagerVideo::Instance()->Initialize();
}

bool NAdManager::ShowAds(bool isShow) {
  if (IsRemoveAds()) return true;
  host::Log("ShowAds");
  --countForAds;
  const TimePoint now = host::Host::Instance().Clock().UtcNow();
  // An unforced ad needs the count below zero and the time strictly past. With countForAds at 2,
  // calls take it to 1, 0 and -1, so the third may show; with a delay of 5, an ad at second 100
  // bars unforced ones through second 105.
  if (!isShow && !(countForAds < 0 && nextAdsTime < now)) return false;
  // The weights sum to 125, so the first draw picks the video network with 75/125 = 60%; otherwise
  // the second draws from the remaining 50 and always picks the interstitial.
  switch (NRandomWeight::GetRandomWeightedIndex({75, 50, 0})) {
    case 0: AdManagerVideo::Instance()->ShowAdNormal(""); break;
    case 1: NMobileAds::Instance()->ShowInterstitial(); break;
    default: break;  // weight 0: no ad
  }
  if (!isShow) countForAds = -1;
  nextAdsTime = now + std::chrono::seconds(delayTimeSec);
  return true;
}

void NAdManager::NShowAds() { ShowAds(false); }

void NAdManager::ResetCountAds() { countForAds = -1; }

void NAdManager::ShowNetInter() {
  if (IsRemoveAds()) return;
  NMobileAds::Instance()->ShowInterstitial();
}

void NAdManager::ShowNetBanner() {
  if (IsRemoveAds()) return;
  NMobileAds* ads = NMobileAds::Instance();
  if (ads->bannerView) ads->bannerView->Show();
  else ads->RequestBanner();
}

void NAdManager::HideNetBanner() {
  if (IsRemoveAds()) return;
  if (auto& banner = NMobileAds::Instance()->bannerView) banner->Hide();
}

void NAdManager::DisBannerNet() {
  if (auto& banner = NMobileAds::Instance()->bannerView) banner->Destroy();
}

void NAdManager::RequestNetNativeExpressAdView() {
  if (IsRemoveAds()) return;
  NMobileAds::Instance()->RequestNativeExpressAdView();
}

void NAdManager::ShowAdRewardVideo(QZ::VoidDelegate callBack) { AdManagerVideo::Instance()->ShowAdReward("", std::move(callBack)); }

void NAdManager::ShowAdTestRewardVideo(QZ::VoidDelegate callBack) { ShowAdRewardVideo(std::move(callBack)); }

void NAdManager::ShowAdRewardNet(QZ::VoidDelegate callBack) {
  callActionNet = callBack;
  NMobileAds::Instance()->ShowRewardBasedVideo(std::move(callBack));
}

// Alternates by call, whether or not a video appeared: from the initial false, NMobileAds goes
// first, then AdManagerVideo.
void NAdManager::SwitchAdsReward(QZ::VoidDelegate callBack) {
  if (isVideoAdsReward) {
    ShowAdRewardVideo(std::move(callBack));
    isVideoAdsReward = false;
  } else {
    ShowAdRewardNet(std::move(callBack));
    isVideoAdsReward = true;
  }
}
