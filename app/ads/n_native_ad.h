#pragma once
#include <memory>

#include "platform/ads/native_ad.h"
#include "platform/host/component.h"
#include "platform/host/host_object.h"
#include "platform/host/scene_object.h"
#include "platform/ui/image_view.h"
#include "platform/ui/text.h"
#include "platform/host/reset_static.h"

// Fills a screen's native-ad view with the ad the primary network delivered last, and asks for
// the next one. The view fields are scene data; any of them may be left unset.
class NNativeAd : public host::Behaviour {
  HOST_COMPONENT(NNativeAd, host::Behaviour)

  static NNativeAd* Instance() { return instance_.Get(); }

  std::shared_ptr<ads::UnifiedNativeAd> nativeData;
  host::Ref<ui::ImageView> icon;
  host::Ref<ui::ImageView> image;
  host::Ref<ui::Text> t_header;
  host::Ref<ui::Text> t_body;
  host::Ref<ui::Text> t_getCallToAction;
  host::Ref<ui::Text> t_advertiser;
  host::Ref<host::SceneObject> btnCTA;

  void Awake() override;
  void SetNative();

 private:
  static void ResetStatics();
  static const host::StaticReset resetStatics_;  // registers ResetStatics once
  static host::Ref<NNativeAd> instance_;
};
