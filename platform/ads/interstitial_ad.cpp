/*
 * Carries a single ad from request to closing and relays the view's reports as events through
 * Deliver. Callbacks hold weak references, so a waiting one does not keep the ad alive.
 */
#include "platform/ads/interstitial_ad.h"

#include "platform/ads/delivery.h"
#include "platform/ads/full_screen_ad_view.h"
#include "platform/ads/sandbox_settings.h"

namespace ads {

std::shared_ptr<InterstitialAd> InterstitialAd::Create(std::string adUnitId) {
  return std::shared_ptr<InterstitialAd>(new InterstitialAd(std::move(adUnitId)));
}

void InterstitialAd::LoadAd(const AdRequest&) {
  // creative_ is never cleared, so an object loads one ad at most; after a failed load it stays
  // null and LoadAd may be called again.
  if (destroyed_ || loading_ || creative_) return;
  loading_ = true;
  const HouseAd* creative = Chance(Settings().fill) ? &PickHouseAd() : nullptr;
  const std::string message = Settings().noFillMessage;
  Deliver([weak = weak_from_this(), creative, message] {
    auto self = weak.lock();
    if (!self || self->destroyed_) return;
    self->loading_ = false;
    self->creative_ = creative;
    if (creative) self->OnAdLoaded.Invoke();
    else self->OnAdFailedToLoad.Invoke(message);
  });
}

void InterstitialAd::RaiseOnMainThread(AdEvent<>& event) {
  // The raw pointer leads into this object, so it is used only while `self` keeps that alive.
  Deliver([weak = weak_from_this(), event = &event] {
    if (auto self = weak.lock(); self && !self->destroyed_) event->Invoke();
  });
}

void InterstitialAd::Show() {
  if (destroyed_ || !IsLoaded()) return;
  FullScreenAdView::Spec spec;
  spec.kind = FullScreenAdView::Kind::Interstitial;
  spec.creative = creative_;
  spec.closeAfterSeconds = Settings().closeAfterSeconds;
  spec.onEnd = [weak = weak_from_this()](AdOutcome) {
    if (auto self = weak.lock()) self->RaiseOnMainThread(self->OnAdClosed);
  };
  spec.onClick = [weak = weak_from_this()] {
    if (auto self = weak.lock()) self->RaiseOnMainThread(self->OnAdLeavingApplication);
  };
  if (!FullScreenAdView::Show(std::move(spec))) return;
  // Set only once the view is up; a refused ad stays loaded for another Show.
  shown_ = true;
  RaiseOnMainThread(OnAdOpening);
}

}  // namespace ads
