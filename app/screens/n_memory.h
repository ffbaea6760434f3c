#pragma once
#include "platform/host/component.h"

// While its object is active, asks the host every frame to unload the packaged assets that
// nothing references any more.
class NMemory : public host::Behaviour {
  HOST_COMPONENT_NO_METHODS(NMemory, host::Behaviour)

  NMemory() = default;

  void Update() override;
};
