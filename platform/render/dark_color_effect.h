#pragma once
#include "platform/render/image_effect.h"

// The X-ray negative: inverts each pixel's lightness while keeping its hue (every channel moves
// by `invert` x (1 - 2 x luminance)), then darkens with a per-channel power curve that sinks the
// ground towards black and deepens the blues. `strength` mixes the result over the input.
class CamFX_Colors_DarkColor : public render::ImageEffect {
  HOST_COMPONENT_NO_METHODS(CamFX_Colors_DarkColor, render::ImageEffect)

  render::Rgb Apply(render::Rgb c) const override;
  bool DependsOnlyOnLuminance() const override { return false; }
  std::unique_ptr<Pass> Prepare() const override;

  float strength = 1.0f;  // clamped to 0..1 when applied
  float darkness = 1.8f;  // exponent of the darkening curve; 1 = none, below 1 brightens
  float invert = 1.0f;    // 1 = the full negative, 0 = darken only (clamped to 0..1)
};
