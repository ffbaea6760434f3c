#pragma once
#include <functional>
#include <memory>

namespace host {
class SceneObject;
}

// What the screens ask of the services beyond them, one small interface each: the ads
// (app/ads), the camera feed (app/camera) and capture and share (app/capture). The program
// installs the real ones; tests install recorders. A service that is not installed is asked
// nothing.
namespace screens {

class AdService {
 public:
  virtual ~AdService() = default;
  virtual bool ShowAds(bool isShow) = 0;  // NAdManager.Instance.ShowAds
  virtual void ShowNetBanner() = 0;
  virtual void HideNetBanner() = 0;
  virtual void ShowAdNormal() = 0;  // AdManagerVideo.Instance.ShowAdNormal("")
  // The scene object of the native-ad view made last, or null.
  virtual host::SceneObject* LastNativeView() = 0;
};

class CameraService {
 public:
  virtual ~CameraService() = default;
  virtual void StopCamera() = 0;     // the picture freezes
  virtual void RestartCamera() = 0;  // a fresh live picture
};

class CaptureService {
 public:
  virtual ~CaptureService() = default;
  // The capture-and-share routine of the share component on `controller`.
  virtual void Share(host::SceneObject& controller) = 0;
  // Saves the whole screen to the gallery album; `saved` runs once the picture is on disk.
  virtual void SaveScreenshot(std::function<void()> saved) = 0;
};

struct Services {
  std::shared_ptr<AdService> ads;
  std::shared_ptr<CameraService> camera;
  std::shared_ptr<CaptureService> capture;
};

// The process's services (none between tests).
Services& CurrentServices();

// Fills a native-ad view from the loaded ad: "SetNative" on every behaviour of `view` that has it.
void SetNative(host::SceneObject* view);

}  // namespace screens
