#pragma once
#include "platform/host/component.h"
#include "platform/host/scene_object.h"

// Fills the native-ad view made last, once, 5 seconds after its scene starts. The view is taken
// when this starts.
class TestNative : public host::Behaviour {
  HOST_COMPONENT_NO_METHODS(TestNative, host::Behaviour)

  void Start() override;
  void FillNative();

 private:
  host::Ref<host::SceneObject> view_;
};
