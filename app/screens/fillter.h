#pragma once
#include "platform/host/component.h"
#include "platform/render/grayscale_effect.h"

// Keeps the grayscale camera effect fully grey, whatever else set it.
class Fillter : public host::Behaviour {
  HOST_COMPONENT_NO_METHODS(Fillter, host::Behaviour)

  host::Ref<::CamFX_Colors_GrayScale> CamFX_Colors_GrayScale;

  void Update() override;
};
