/*
 * Passes each screen call to an ad singleton looked up at that moment; without a manager ShowAds
 * returns false and the banner calls do nothing.
 */
#include "app/ads/ad_service.h"

#include "app/ads/ad_manager_video.h"
#include "app/ads/n_ad_manager.h"
#include "app/ads/n_native_ad.h"

bool AppAdService::ShowAds(bool isShow) {
  NAdManager* manager = NAdManager::Instance();
  return manager ? manager->ShowAds(isShow) : false;
}

void AppAdService::ShowNetBanner() {
  if (NAdManager* manager = NAdManager::Instance()) manager->ShowNetBanner();
}

void AppAdService::HideNetBanner() {
  if (NAdManager* manager = NAdManager::Instance()) manager->HideNetBanner();
}

// Goes straight to the video singleton, so NAdManager's countdown and next-ad time stay unchanged.
void AppAdService::ShowAdNormal() { AdManagerVideo::Instance()->ShowAdNormal(""); }

host::SceneObject* AppAdService::LastNativeView() {
  NNativeAd* last = NNativeAd::Instance();
  return last ? &last->sceneObject() : nullptr;
}
