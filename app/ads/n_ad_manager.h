#pragma once
#include <chrono>
#include <string>

#include "framework/time/qz_shared.h"
#include "platform/host/component.h"
#include "platform/host/host_object.h"
#include "platform/host/reset_static.h"

// The one entry point through which the screens use advertising: starts both networks, decides
// under the display rule whether a full-screen ad may show now and which network shows it, and
// honours the ad-free flag. The first instance placed in a scene stays for the whole run; later
// copies destroy themselves.
class NAdManager : public host::Behaviour {
  HOST_COMPONENT(NAdManager, host::Behaviour)

  using TimePoint = std::chrono::system_clock::time_point;

  // Defaults of the ids (no real network's ids): the primary network's unit ids are
  // "pub-" + a 16-digit publisher number + "/" + a 10-digit unit number.
  static constexpr const char* kDefaultInterID = "pub-4815162342108015/2718281828";
  static constexpr const char* kDefaultBannerID = "pub-4815162342108015/3141592653";
  static constexpr const char* kDefaultRewardID = "pub-1123581321345589/1414213562";
  static constexpr const char* kDefaultNativeID = "pub-1123581321345589/1414213562";
  static constexpr const char* kDefaultVideoID = "3817265";

  static NAdManager* Instance() { return instance_.Get(); }
  static void Instance(NAdManager* manager) { instance_ = manager; }

  int countForAds = -1;
  TimePoint nextAdsTime = TimePoint::min();
  int delayTimeSec = 5;
  std::string netInterID = kDefaultInterID;
  std::string videoID = kDefaultVideoID;
  std::string netBannerID = kDefaultBannerID;
  std::string netRewardID = kDefaultRewardID;
  std::string netNativeID = kDefaultNativeID;
  QZ::VoidDelegate callActionNet;
  bool isVideoAdsReward = false;

  // The ad-free flag: "isRemoveAds" reads 1, read afresh at every call.
  static bool IsRemoveAds();

  void Start() override;

  bool ShowAds(bool isShow);
  void NShowAds();
  void ResetCountAds();
  void Init();
  void ShowNetInter();
  void ShowNetBanner();
  void HideNetBanner();
  void DisBannerNet();
  void RequestNetNativeExpressAdView();
  void ShowNativeNet() {}
  void HideNetNative() {}
  void ShowAdRewardVideo(QZ::VoidDelegate callBack);
  void ShowAdTestRewardVideo(QZ::VoidDelegate callBack);
  void ShowAdRewardNet(QZ::VoidDelegate callBack);
  void SwitchAdsReward(QZ::VoidDelegate callBack);

 private:
  static void ResetStatics();
  static const host::StaticReset resetStatics_;  // registers ResetStatics once
  static host::Ref<NAdManager> instance_;
};
