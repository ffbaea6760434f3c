/*
 * Connects the app's ad, camera and capture code to the screens. InstallAppServices fills the
 * shared service slots and the scan button link; the other functions add components to scene
 * objects and, where needed, hand them the parts they work on.
 */
#include "app/scenes/app_services.h"

#include <memory>

#include "app/ads/ad_service.h"
#include "app/ads/n_ad_manager.h"
#include "app/ads/n_native_ad.h"
#include "app/camera/camera_links.h"
#include "app/camera/camera_service.h"
#include "app/camera/camera_view.h"
#include "app/camera/n_camera.h"
#include "app/capture/capture_service.h"
#include "app/capture/n_share.h"
#include "app/screens/game_controller.h"
#include "app/screens/screen_services.h"
#include "platform/host/host.h"

namespace scenes {

void InstallAppServices() {
  screens::Services& services = screens::CurrentServices();
  services.ads = std::make_shared<AppAdService>();
  services.camera = std::make_shared<CameraFeedService>();
  services.capture = std::make_shared<AppCaptureService>();
  // The controller is looked up at each call, not when the link is set, so the link can be
  // installed before a controller exists and gives null while there is none.
  camera_feed::CurrentLinks().scanButton = []() -> host::SceneObject* {
    GameController* gc = GameController::Instance();
    return gc ? gc->buttonScan.Get() : nullptr;
  };
}

void AttachNativeAdView(const NativeAdParts& parts) {
  parts.card->AddComponentWith<NNativeAd>([&](NNativeAd& view) {
    view.icon = parts.icon;
    view.image = parts.image;
    view.t_header = parts.header;
    view.t_body = parts.body;
    view.t_getCallToAction = parts.callToAction;
    view.t_advertiser = parts.advertiser;
    view.btnCTA = parts.btnCTA;
  });
}

void AttachCameraFeed(host::SceneObject& holder, host::SceneObject* canvas) {
  // The camera component first: the view's frame reads the turn it has just written.
  auto* feed = holder.AddComponent<NCamera>();
  const camera_feed::CameraView view = camera_feed::MakeCameraView(canvas);
  // The feed was added before its view was made, so its two links to the view are filled in here.
  feed->background = view.view;
  feed->fit = view.fitter;
  holder.AddComponent<NShare>();
}

void PlaceAdManager() { host::Host::Instance().CreateObject("Ad Manager")->AddComponent<NAdManager>(); }

}  // namespace scenes
