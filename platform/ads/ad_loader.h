#pragma once
#include <memory>
#include <string>

#include "platform/ads/ad_event.h"
#include "platform/ads/ad_request.h"
#include "platform/ads/native_ad.h"

namespace ads {

// Loads native ads of the primary network. The network keeps a loader alive while its load is
// under way, so the app may drop its reference at once. Main thread only.
class AdLoader : public std::enable_shared_from_this<AdLoader> {
 public:
  class Builder {
   public:
    explicit Builder(std::string adUnitId) : adUnitId_(std::move(adUnitId)) {}
    // Restricts the loader to native ads (the only kind this network's loader offers).
    Builder& ForUnifiedNativeAd() {
      nativeOnly_ = true;
      return *this;
    }
    std::shared_ptr<AdLoader> Build() const;

   private:
    std::string adUnitId_;
    bool nativeOnly_ = false;
  };

  void LoadAd(const AdRequest& request);

  AdEvent<std::shared_ptr<UnifiedNativeAd>> OnUnifiedNativeAdLoaded;
  AdEvent<const std::string&> OnAdFailedToLoad;

  const std::string& AdUnitId() const { return adUnitId_; }
  // Loads under way across all loaders.
  static int LoadsInFlight();

 private:
  AdLoader(std::string adUnitId, bool nativeOnly) : adUnitId_(std::move(adUnitId)), nativeOnly_(nativeOnly) {}
  std::string adUnitId_;
  bool nativeOnly_;
};

}  // namespace ads
