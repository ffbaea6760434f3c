#pragma once
#include "platform/host/component.h"
#include "platform/host/host_object.h"
#include "platform/host/scene_object.h"
#include "platform/host/reset_static.h"

// The waiting overlay: DeployWaiting makes it from the packaged template "Waiting" (a dimmed
// full-screen panel with a turning spinner), ShowWaiting and HideWaiting switch the one made last.
class NWaiting : public host::Behaviour {
  HOST_COMPONENT(NWaiting, host::Behaviour)

  NWaiting() = default;

  // The overlay made last; held weakly, so an overlay that went with its scene counts as none.
  static host::Ref<host::SceneObject> waiting;

  void DeployWaiting();
  void ShowWaiting();
  void HideWaiting();

 private:
  static void ResetStatics();
  static const host::StaticReset resetStatics_;  // registers ResetStatics once
};
