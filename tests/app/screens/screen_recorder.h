/*
 * Stands in for the ad, camera and capture services so that tests can check what a screen asked
 * for. Install puts three small services in the global set, and each appends a line to the one
 * shared `calls` list, which keeps the order across services. A separate fake view plays the
 * native ad.
 */
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/screens/screen_services.h"
#include "platform/host/component.h"
#include "platform/host/host.h"
#include "platform/host/scene_object.h"

namespace screens_test {

// Installs every screen service as a recorder: what the screens asked of them, in order.
struct Recorder {
  std::vector<std::string> calls;
  host::SceneObject* lastNativeView = nullptr;

  struct Ads : screens::AdService {
    Recorder* r;
    explicit Ads(Recorder* recorder) : r(recorder) {}
    bool ShowAds(bool isShow) override {
      r->calls.push_back(isShow ? "ShowAds(true)" : "ShowAds(false)");
      // The screen is told that the ad was shown, whatever it asked for.
      return true;
    }
    void ShowNetBanner() override { r->calls.push_back("ShowNetBanner"); }
    void HideNetBanner() override { r->calls.push_back("HideNetBanner"); }
    void ShowAdNormal() override { r->calls.push_back("ShowAdNormal"); }
    host::SceneObject* LastNativeView() override { return r->lastNativeView; }
  };
  struct Camera : screens::CameraService {
    Recorder* r;
    explicit Camera(Recorder* recorder) : r(recorder) {}
    void StopCamera() override { r->calls.push_back("StopCamera"); }
    void RestartCamera() override { r->calls.push_back("RestartCamera"); }
  };
  struct Capture : screens::CaptureService {
    Recorder* r;
    explicit Capture(Recorder* recorder) : r(recorder) {}
    void Share(host::SceneObject& o) override { r->calls.push_back("Share " + o.Name()); }
    // The completion callback is dropped, so whatever a screen does after saving does not happen
    // here.
    void SaveScreenshot(std::function<void()>) override { r->calls.push_back("SaveScreenshot"); }
  };

  // The services keep a plain pointer to this recorder, so it must outlive their use and stay at
  // its address.
  void Install() {
    screens::Services& s = screens::CurrentServices();
    s.ads = std::make_shared<Ads>(this);
    s.camera = std::make_shared<Camera>(this);
    s.capture = std::make_shared<Capture>(this);
  }
  // Matches whole lines: "ShowAds(true)" and "ShowAds(false)" count apart, and a share needs its
  // object's name.
  int Count(const std::string& call) const {
    int n = 0;
    for (const std::string& c : calls) n += c == call;
    return n;
  }
};

// A native-ad view: SetNative fills it, or deactivates it when `delivered` is false (no ad yet).
class FakeNativeView : public host::Behaviour {
  HOST_COMPONENT(FakeNativeView, host::Behaviour)
 public:
  bool delivered = true;
  int filled = 0;
  void SetNative() {
    if (delivered) ++filled;
    else sceneObject().SetActive(false);
  }
};

}  // namespace screens_test
