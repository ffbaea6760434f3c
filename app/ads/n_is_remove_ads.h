#pragma once
#include "platform/host/component.h"

// Hides its object in ad-free mode, when it starts.
class NIsRemoveAds : public host::Behaviour {
  HOST_COMPONENT_NO_METHODS(NIsRemoveAds, host::Behaviour)

  void Start() override;
};
