/*
 * Hands out a native ad's pictures and makes an app's object open the advertiser's page.
 */
#include "platform/ads/native_ad.h"

#include "platform/ads/ad_click_target.h"

namespace ads {
std::shared_ptr<const ui::Texture> UnifiedNativeAd::GetIconTexture() const { return creative_->icon; }

std::vector<std::shared_ptr<const ui::Texture>> UnifiedNativeAd::GetImageTextures() const {
  if (!creative_->image) return {};
  return {creative_->image};
}

bool UnifiedNativeAd::RegisterIconImageGameObject(host::SceneObject* object) {
  if (!object || !object->IsAlive()) return false;
  // Reuses a click target already on the object, so registering it again changes the address
  // instead of adding a second one.
  auto* target = object->GetComponent<AdClickTarget>();
  if (!target) target = object->AddComponent<AdClickTarget>();
  target->Target(creative_->url);
  registered_ = object;
  return true;
}

}  // namespace ads
