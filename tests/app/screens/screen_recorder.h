#pragma once
#include <string>
#include <vector>

#include "app/screens/screen_links.h"
#include "platform/host/component.h"
#include "platform/host/host.h"
#include "platform/host/scene_object.h"

namespace screens_test {

// Fills every screen link with a recorder: what the screens asked of the services, in order.
struct Recorder {
  std::vector<std::string> calls;
  host::SceneObject* lastNativeView = nullptr;

  void Install() {
    screens::Links& l = screens::CurrentLinks();
    l.showAds = [this](bool isShow) {
      calls.push_back(isShow ? "ShowAds(true)" : "ShowAds(false)");
      return true;
    };
    l.showNetBanner = [this] { calls.push_back("ShowNetBanner"); };
    l.hideNetBanner = [this] { calls.push_back("HideNetBanner"); };
    l.showAdNormal = [this] { calls.push_back("ShowAdNormal"); };
    l.lastNativeView = [this] { return lastNativeView; };
    l.stopCamera = [this] { calls.push_back("StopCamera"); };
    l.restartCamera = [this] { calls.push_back("RestartCamera"); };
    l.share = [this](host::SceneObject& o) { calls.push_back("Share " + o.Name()); };
    l.saveScreenshot = [this] { calls.push_back("SaveScreenshot"); };
  }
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
