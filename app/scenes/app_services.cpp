/*
 * Connects the screens to the ad, camera and capture code through function slots, so that the
 * screens need not include those classes. Most slots look up their singleton when they are called
 * rather than when they are installed, so installing can come before the objects exist, and a
 * missing object turns the call into a no-op, false or null. The other functions attach the
 * components that those slots later look for.
 */
#include "app/scenes/app_services.h"

#include "app/ads/ad_manager_video.h"
#include "app/ads/n_ad_manager.h"
#include "app/ads/n_native_ad.h"
#include "app/camera/camera_links.h"
#include "app/camera/camera_view.h"
#include "app/camera/n_camera.h"
#include "app/capture/gallery_save.h"
#include "app/capture/n_share.h"
#include "app/screens/game_controller.h"
#include "app/screens/screen_links.h"
#include "platform/host/host.h"

namespace scenes {

void InstallAppServices() {
  screens::Links& links = screens::CurrentLinks();
  links.showAds = [](bool isShow) {
    NAdManager* manager = NAdManager::Instance();
    return manager ? manager->ShowAds(isShow) : false;
  };
  links.showNetBanner = [] {
    if (NAdManager* manager = NAdManager::Instance()) manager->ShowNetBanner();
  };
  links.hideNetBanner = [] {
    if (NAdManager* manager = NAdManager::Instance()) manager->HideNetBanner();
  };
  links.showAdNormal = [] { AdManagerVideo::Instance()->ShowAdNormal(""); };
  links.lastNativeView = []() -> host::SceneObject* {
    NNativeAd* last = NNativeAd::Instance();
    return last ? &last->sceneObject() : nullptr;
  };
  links.stopCamera = [] {
    if (NCamera* c = NCamera::Instance()) c->StopCamera();
  };
  // Both flags are cleared before SetCamera, so it runs with neither the stopped nor the set state
  // left over.
  links.restartCamera = [] {
    if (NCamera* c = NCamera::Instance()) {
      c->isStop = false;
      c->isSet = false;
      c->SetCamera();
    }
  };
  links.share = [](host::SceneObject& controller) {
    if (auto* share = controller.GetComponent<NShare>()) share->Share();
  };
  links.saveScreenshot = [] {
    // The toast waits until the picture is on disk: it is never in the saved picture.
    SaveScreenShotToGallery([](const std::string&) {
      // The controller is looked up inside the callback, since the scene may have changed while
      // the picture was being written. The message goes by name, so it must match
      // ScanReveal::ShowSavedToast.
      if (GameController* gc = GameController::Instance())
        host::Host::Instance().SendMessage(gc->sceneObject(), "ShowSavedToast");
    });
  };
  camera_feed::CurrentLinks().scanButton = []() -> host::SceneObject* {
    GameController* gc = GameController::Instance();
    return gc ? gc->buttonScan.Get() : nullptr;
  };
}

void AttachNativeAdView(const NativeAdParts& parts) {
  // The view gets its parts inside the setup callback. On a compact card BuildNativeAdCard makes
  // no image part.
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
  feed->background = view.view;
  feed->fit = view.fitter;
  // The share link searches the controller object it is given for this component, so the holder
  // has to be that same object.
  holder.AddComponent<NShare>();
}

void PlaceAdManager() { host::Host::Instance().CreateObject("Ad Manager")->AddComponent<NAdManager>(); }

}  // namespace scenes
