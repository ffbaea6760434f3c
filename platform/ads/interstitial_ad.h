#pragma once
#include <memory>
#include <string>

#include "platform/ads/ad_event.h"
#include "platform/ads/ad_request.h"
#include "platform/ads/house_ads.h"

namespace ads {

// A full-screen ad of the primary network, shown once: a card over a scrim with a close
// button that appears after a moment. Main thread only; events arrive later (see Deliver).
class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
 public:
  static std::shared_ptr<InterstitialAd> Create(std::string adUnitId);
  InterstitialAd(const InterstitialAd&) = delete;
  InterstitialAd& operator=(const InterstitialAd&) = delete;

  void LoadAd(const AdRequest& request);
  // Loaded and not shown yet.
  bool IsLoaded() const { return creative_ && !shown_; }
  // Puts the ad on screen when it is loaded and no other full-screen ad is showing.
  void Show();
  void Destroy() { destroyed_ = true; }

  AdEvent<> OnAdLoaded;
  AdEvent<const std::string&> OnAdFailedToLoad;
  AdEvent<> OnAdOpening;
  AdEvent<> OnAdClosed;
  AdEvent<> OnAdLeavingApplication;

  const std::string& AdUnitId() const { return adUnitId_; }
  bool IsLoading() const { return loading_; }
  bool WasShown() const { return shown_; }

 private:
  explicit InterstitialAd(std::string adUnitId) : adUnitId_(std::move(adUnitId)) {}
  void RaiseOnMainThread(AdEvent<>& event);

  std::string adUnitId_;
  const HouseAd* creative_ = nullptr;
  bool loading_ = false;
  bool shown_ = false;
  bool destroyed_ = false;
};

}  // namespace ads
