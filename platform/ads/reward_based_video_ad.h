#pragma once
#include <memory>
#include <string>

#include "platform/ads/ad_event.h"
#include "platform/ads/ad_request.h"
#include "platform/ads/house_ads.h"

namespace ads {

// What a watched rewarded video grants.
struct Reward {
  std::string Type;
  double Amount = 0;
};

// The primary network's one shared rewarded video. A video watched to the end grants its
// reward, then closes; one skipped or stopped by a playback failure closes without it. Main
// thread only; events arrive later (see Deliver).
class RewardBasedVideoAd : public std::enable_shared_from_this<RewardBasedVideoAd> {
 public:
  static std::shared_ptr<RewardBasedVideoAd> Instance();
  RewardBasedVideoAd(const RewardBasedVideoAd&) = delete;
  RewardBasedVideoAd& operator=(const RewardBasedVideoAd&) = delete;

  void LoadAd(const AdRequest& request, const std::string& adUnitId);
  bool IsLoaded() const { return creative_ != nullptr; }
  void Show();

  AdEvent<> OnAdLoaded;
  AdEvent<const std::string&> OnAdFailedToLoad;
  AdEvent<> OnAdOpening;
  AdEvent<> OnAdStarted;
  AdEvent<const Reward&> OnAdRewarded;
  AdEvent<> OnAdClosed;
  AdEvent<> OnAdLeavingApplication;

  // What every video grants; a setting of the ad unit on a real network.
  static Reward DefaultReward() { return {"coins", 10}; }
  const std::string& AdUnitId() const { return adUnitId_; }

 private:
  RewardBasedVideoAd() = default;
  void RaiseOnMainThread(AdEvent<>& event);

  std::string adUnitId_;
  const HouseAd* creative_ = nullptr;
  bool loading_ = false;
};

}  // namespace ads
