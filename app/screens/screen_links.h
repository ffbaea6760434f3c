#pragma once
#include <functional>

namespace host {
class SceneObject;
}

// What the screens reach beyond themselves: the ad manager, the video-ad manager, the native-ad
// view made last, the camera feed and the two capture plug-ins. The program fills these in with
// the services it runs; tests fill them with recorders. An empty link does nothing.
namespace screens {

struct Links {
  std::function<bool(bool isShow)> showAds;  // NAdManager.Instance.ShowAds
  std::function<void()> showNetBanner;       // NAdManager.Instance.ShowNetBanner
  std::function<void()> hideNetBanner;       // NAdManager.Instance.HideNetBanner
  std::function<void()> showAdNormal;        // AdManagerVideo.Instance.ShowAdNormal("")
  // The scene object of NNativeAd.Instance, the native-ad view made last (null: none).
  std::function<host::SceneObject*()> lastNativeView;
  std::function<void()> stopCamera;     // NCamera.Instance.StopCamera()
  std::function<void()> restartCamera;  // NCamera.Instance: isStop = isSet = false; SetCamera()
  // The capture-and-share routine of the NShare component on `controller`.
  std::function<void(host::SceneObject& controller)> share;
  // The save-to-gallery plug-in: "MyZira", album "ScreenshotApp", type "jpeg", the whole screen.
  std::function<void()> saveScreenshot;
};

// The process's links (reset to empty between tests).
Links& CurrentLinks();

// Fills a native-ad view from the loaded ad: "SetNative" on every behaviour of `view` that has it.
void SetNative(host::SceneObject* view);

}  // namespace screens
