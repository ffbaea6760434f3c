#pragma once
#include "app/scenes/native_ad_card.h"
#include "platform/host/scene_object.h"

// The services the screens reach, wired into screens::Links: the ad manager, the video-ad
// manager and the last native-ad view (app/ads), the camera feed (app/camera), the gallery save
// and the share routine (app/capture).
namespace scenes {

// Fills the links and the camera feed's link to the scan button (call once the host is set up).
void InstallAppServices();

// Gives a native-ad card its view behaviour (NNativeAd) over the card's parts.
void AttachNativeAdView(const NativeAdParts& parts);

// The scan screen's camera picture under `canvas` (NCamera on `holder`) and the share routine
// (NShare) on `holder`.
void AttachCameraFeed(host::SceneObject& holder, host::SceneObject* canvas);

// The ad manager's object for the first scene (it keeps itself across scene loads).
void PlaceAdManager();

}  // namespace scenes
