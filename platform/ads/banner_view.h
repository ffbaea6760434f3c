#pragma once
#include <memory>
#include <string>

#include "platform/ads/ad_event.h"
#include "platform/ads/ad_request.h"
#include "platform/ads/ad_size.h"
#include "platform/ads/house_ads.h"
#include "platform/host/host_object.h"
#include "platform/host/scene_object.h"

namespace ads {

// A banner of the primary network: a strip of the banner's height across the bottom of the
// screen, above the safe area's bottom edge, drawn on an overlay canvas. Like a real banner it
// is visible as soon as it has loaded unless it was hidden. Main thread only; events arrive
// later (see Deliver).
class BannerView : public std::enable_shared_from_this<BannerView> {
 public:
  static std::shared_ptr<BannerView> Create(std::string adUnitId, AdSize size, AdPosition position);
  ~BannerView();
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  // Takes the strip off the screen for good; later calls and events do nothing.
  void Destroy();

  AdEvent<> OnAdLoaded;
  AdEvent<const std::string&> OnAdFailedToLoad;
  AdEvent<> OnAdOpening;
  AdEvent<> OnAdClosed;
  AdEvent<> OnAdLeavingApplication;

  const std::string& AdUnitId() const { return adUnitId_; }
  AdSize Size() const { return size_; }
  AdPosition Position() const { return position_; }
  bool IsLoaded() const { return creative_ != nullptr; }
  bool IsDestroyed() const { return destroyed_; }
  // Loaded, not hidden and not destroyed: the strip is on screen.
  bool IsOnScreen() const;
  // The strip's root object while one is built (for tests and screenshots).
  host::SceneObject* Strip() const { return strip_.Get(); }
  // Height of the strip in screen pixels.
  float HeightPixels() const;
  // What a tap on the strip does: opens the advertiser's page and reports it.
  void Click();

 private:
  BannerView(std::string adUnitId, AdSize size, AdPosition position);
  void Loaded(const HouseAd* creative);
  void BuildStrip();
  void FillStrip();
  void ApplyVisibility();

  std::string adUnitId_;
  AdSize size_;
  AdPosition position_;
  const HouseAd* creative_ = nullptr;
  bool hidden_ = false;
  bool destroyed_ = false;
  host::Ref<host::SceneObject> strip_;
};

}  // namespace ads
