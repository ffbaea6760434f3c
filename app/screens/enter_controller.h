#pragma once
#include "platform/host/component.h"
#include "platform/host/scene_object.h"
#include "platform/ui/text.h"

// The entry screen: the loading text runs its dots every second, and at 4 s the loading panel
// goes and the native-ad view is filled. A control opens the privacy-policy page.
class EnterController : public host::Behaviour {
  HOST_COMPONENT(EnterController, host::Behaviour)

  // The privacy-policy page (a storage-bucket host; a setting of the scene).
  static constexpr const char* kPrivacyUrl =
      "http://xray-scanner-app.storage.example/PrivacyPolicy-vazi-zazazo.html";

  host::Ref<ui::Text> loading;          // its parent object is the loading panel
  host::Ref<host::SceneObject> nativeAd;  // the screen's native-ad view (NNativeAd)
  std::string privacyUrl = kPrivacyUrl;

  void Start() override;

  void LoadingAnimation();
  void HideLoading();
  void FillNativeAd();
  void OpenPrivacy();

  // The three steps of the dots; each is its own timer key.
  void LoadingOneDot();
  void LoadingTwoDots();
  void LoadingThreeDots();

 private:
  void SetLoading(const char* text);
};
