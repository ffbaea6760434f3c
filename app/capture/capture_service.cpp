/*
 * Passes the screens' two capture requests on: sharing to the controller's NShare, if it has one,
 * saving to the gallery save, whose path is dropped.
 */
#include "app/capture/capture_service.h"

#include "app/capture/gallery_save.h"
#include "app/capture/n_share.h"
#include "platform/host/scene_object.h"

void AppCaptureService::Share(host::SceneObject& controller) {
  if (auto* share = controller.GetComponent<NShare>()) share->Share();
}

void AppCaptureService::SaveScreenshot(std::function<void()> saved) {
  SaveScreenShotToGallery([saved = std::move(saved)](const std::string&) {
    if (saved) saved();
  });
}
