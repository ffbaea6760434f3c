#pragma once
#include "platform/render/color_ramp.h"
#include "platform/render/image_effect.h"

// Maps each pixel's luminance through a colour ramp; `strength` mixes the ramp colour over the
// input (1 = only the ramp).
class CamFX_Colors_ElectricGradient : public render::ImageEffect {
  HOST_COMPONENT_NO_METHODS(CamFX_Colors_ElectricGradient, render::ImageEffect)

  render::Rgb Apply(render::Rgb c) const override;
  bool DependsOnlyOnLuminance() const override { return strength >= 1.0f; }
  std::unique_ptr<Pass> Prepare() const override;

  render::ColorRamp ramp = render::ColorRamp::Electric();
  float strength = 1.0f;  // clamped to 0..1 when applied
};
