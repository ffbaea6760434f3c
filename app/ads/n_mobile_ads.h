#pragma once
#include <memory>
#include <string>

#include "framework/time/qz_shared.h"
#include "platform/ads/ad_loader.h"
#include "platform/ads/ad_request.h"
#include "platform/ads/banner_view.h"
#include "platform/ads/interstitial_ad.h"
#include "platform/ads/native_ad.h"
#include "platform/ads/reward_based_video_ad.h"
#include "platform/host/component.h"
#include "platform/host/host_object.h"
#include "platform/host/scene_object.h"
#include "platform/host/reset_static.h"

// The primary network's wrapper: bottom banner, interstitial, native ads and the rewarded
// video, and the handlers of their events. A persistent singleton made on first access. The
// ids are read from the ad manager at each request (its defaults when there is none).
class NMobileAds : public host::Behaviour {
  HOST_COMPONENT(NMobileAds, host::Behaviour)

  static NMobileAds* Instance();
  static host::Ref<host::SceneObject> parentObject;

  std::shared_ptr<ads::BannerView> bannerView;
  std::shared_ptr<ads::InterstitialAd> interstitial;
  std::shared_ptr<ads::UnifiedNativeAd> nativeAd;
  bool unifiedNativeAdLoaded = false;
  std::shared_ptr<ads::RewardBasedVideoAd> rewardBasedVideo;
  QZ::VoidDelegate callBackReward;
  bool firstTime = true;

  void Initialize();
  void RequestBanner();
  void RequestInterstitial();
  void RequestNativeExpressAdView();
  void RequestRewardBasedVideo();
  void ShowInterstitial();
  void ShowRewardBasedVideo(QZ::VoidDelegate callBack);
  std::shared_ptr<ads::UnifiedNativeAd> GetNativeData() const;
  ads::AdRequest CreateAdRequest() const;
  int CalculateBannerHeight() const;
  float DeviceDiagonalSizeInInches() const;

  // Banner events.
  void HandleAdLoaded();
  void HandleAdFailedToLoad(const std::string& message);
  void HandleAdOpened();
  void HandleAdClosed();
  void HandleAdLeftApplication();
  // Interstitial events.
  void HandleInterstitialLoaded();
  void HandleInterstitialFailedToLoad(const std::string& message);
  void HandleInterstitialOpened();
  void HandleInterstitialClosed();
  void HandleInterstitialLeftApplication();
  // Native-ad events.
  void HandleUnifiedNativeAdLoaded(std::shared_ptr<ads::UnifiedNativeAd> ad);
  void HandleNativeAdFailedToLoad(const std::string& message);
  // Rewarded-video events.
  void HandleRewardBasedVideoLoaded();
  void HandleRewardBasedVideoFailedToLoad(const std::string& message);
  void HandleRewardBasedVideoOpened();
  void HandleRewardBasedVideoStarted();
  void HandleRewardBasedVideoRewarded(const ads::Reward& reward);
  void HandleRewardBasedVideoClosed();
  void HandleRewardBasedVideoLeftApplication();

 private:
  static void ResetStatics();
  static const host::StaticReset resetStatics_;  // registers ResetStatics once
  static host::Ref<NMobileAds> instance_;
};
