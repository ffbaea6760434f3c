/*
 * Hands a house ad's pictures to the app's own views and makes an object of the app open the ad's
 * page. The ad keeps a plain pointer to its creative, so the creative must outlive it.
 */
#include "platform/ads/native_ad.h"

#include "platform/ads/ad_click_target.h"

namespace ads {
namespace {

std::shared_ptr<ui::Texture> Shared(const std::shared_ptr<const ui::Texture>& t) {
  // Views take mutable textures but only read them; the creative's pictures are never written.
  return std::const_pointer_cast<ui::Texture>(t);
}

}  // namespace

std::shared_ptr<ui::Texture> UnifiedNativeAd::GetIconTexture() const { return Shared(creative_->icon); }

std::vector<std::shared_ptr<ui::Texture>> UnifiedNativeAd::GetImageTextures() const {
  if (!creative_->image) return {};
  return {Shared(creative_->image)};
}

bool UnifiedNativeAd::RegisterIconImageGameObject(host::SceneObject* object) {
  if (!object || !object->IsAlive()) return false;
  // An existing click target is reused, so registering the same object again only sets its address
  // anew.
  auto* target = object->GetComponent<AdClickTarget>();
  if (!target) target = object->AddComponent<AdClickTarget>();
  target->Target(creative_->url);
  registered_ = object;
  return true;
}

}  // namespace ads
