#pragma once
#include "app/scenes/native_ad_card.h"
#include "platform/host/scene_object.h"
#include "platform/ui/image_view.h"

// The services the screens reach, in the form this build carries: a house-ad banner and
// native-ad card, and a still camera picture. Each fills its part of screens::Links.
namespace scenes {

// Fills the links (call once the host is set up; again after a test reset).
void InstallOfflineServices();

// Gives a native-ad card its view behaviour (the scene's NNativeAd).
void AttachNativeAdView(const NativeAdParts& parts);

// Gives the scan screen its camera feed behaviour (the scene's NCamera) on `view`.
void AttachCameraFeed(host::SceneObject& holder, ui::ImageView& view);

}  // namespace scenes
