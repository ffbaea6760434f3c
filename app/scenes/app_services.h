#pragma once
#include "app/scenes/native_ad_card.h"
#include "platform/host/scene_object.h"
#include "platform/ui/image_view.h"

// The services the screens reach, wired into screens::Links: the gallery save and the share
// routine (NShare), and until their own services are in, a house-ad banner and native-ad card
// and a still camera picture.
namespace scenes {

// Fills the links (call once the host is set up; again after a test reset).
void InstallAppServices();

// Gives a native-ad card its view behaviour (the scene's NNativeAd).
void AttachNativeAdView(const NativeAdParts& parts);

// Gives the scan screen's controller object its camera feed (the scene's NCamera) on `view`
// and its share routine (NShare).
void AttachCameraFeed(host::SceneObject& holder, ui::ImageView& view);

}  // namespace scenes
