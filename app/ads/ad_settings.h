#pragma once
#include "platform/host/component.h"
#include "platform/host/host_object.h"
#include "platform/host/scene_object.h"
#include "platform/host/reset_static.h"

// An empty persistent singleton beside the ad components, made on first access.
class AdSettings : public host::Behaviour {
  HOST_COMPONENT_NO_METHODS(AdSettings, host::Behaviour)

  static AdSettings* Instance();
  static host::Ref<host::SceneObject> parentObject;

 private:
  static void ResetStatics();
  static const host::StaticReset resetStatics_;  // registers ResetStatics once
  static host::Ref<AdSettings> instance_;
};
