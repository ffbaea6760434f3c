#pragma once
#include "platform/host/component.h"
#include "platform/host/scene_object.h"

// The selection screen: clears every pending timer, requests a forced full-screen ad, shows the
// banner and fills the native-ad view.
class SelectScene : public host::Behaviour {
  HOST_COMPONENT_NO_METHODS(SelectScene, host::Behaviour)

  host::Ref<host::SceneObject> nativeAd;  // the screen's native-ad view (NNativeAd)

  void Start() override;
};
