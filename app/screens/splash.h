#pragma once
#include "platform/host/component.h"

// The splash scene's behaviour: asks the NLoadLevel beside it to load the next scene.
class Splash : public host::Behaviour {
  HOST_COMPONENT_NO_METHODS(Splash, host::Behaviour)

  void Start() override;
};
