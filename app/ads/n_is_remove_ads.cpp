/*
 * Reads the flag once, so a later change leaves the object as it is.
 */
#include "app/ads/n_is_remove_ads.h"

#include "app/ads/n_ad_manager.h"
#include "platform/host/scene_object.h"

void NIsRemoveAds::Start() {
  if (NAdManager::IsRemoveAds()) sceneObject().SetActive(false);
}
