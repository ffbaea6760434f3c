#pragma once
#include "platform/render/image_effect.h"

// The grayscale camera effect: `fade` 0 leaves the colours, 1 is fully grey.
class CamFX_Colors_GrayScale : public render::ImageEffect {
  HOST_COMPONENT_NO_METHODS(CamFX_Colors_GrayScale, render::ImageEffect)

  render::Rgb Apply(render::Rgb c) const override;
  bool DependsOnlyOnLuminance() const override { return fade >= 1.0f; }
  std::unique_ptr<Pass> Prepare() const override;

  float fade = 1.0f;  // clamped to 0..1 when applied
};
