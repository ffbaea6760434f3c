#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/house_ads.h"
#include "platform/host/host_object.h"
#include "platform/host/scene_object.h"
#include "platform/ui/texture.h"

namespace ads {

// A native ad of the primary network: its assets, which the app lays out in its own view.
// Clicking the object registered as its icon image object opens the advertiser's page.
class UnifiedNativeAd {
 public:
  explicit UnifiedNativeAd(const HouseAd& creative) : creative_(&creative) {}

  std::shared_ptr<const ui::Texture> GetIconTexture() const;
  std::vector<std::shared_ptr<const ui::Texture>> GetImageTextures() const;
  std::string GetCallToActionText() const { return creative_->callToAction; }
  std::string GetHeadlineText() const { return creative_->headline; }
  std::string GetBodyText() const { return creative_->body; }
  std::string GetAdvertiserText() const { return creative_->advertiser; }

  // Makes `object` the ad's clickable icon image: a click on it (through a graphic on it that
  // catches hits) opens the advertiser's page. Refused for a missing or dead object.
  bool RegisterIconImageGameObject(host::SceneObject* object);
  host::SceneObject* RegisteredObject() const { return registered_.Get(); }

  const HouseAd& Creative() const { return *creative_; }

 private:
  const HouseAd* creative_;
  host::Ref<host::SceneObject> registered_;
};

}  // namespace ads
