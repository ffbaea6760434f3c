/*
 * Turns a colour into a darkened negative in two ways: Apply computes one colour exactly, while
 * Prepare builds a pass that reads the power curve from a table and works on blocks.
 */
#include "platform/render/dark_color_effect.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/effect_kernels.h"

render::Rgb CamFX_Colors_DarkColor::Apply(render::Rgb c) const {
  // At invert 1, a grey of 0.2 shifts by 0.6 to 0.8, and a grey of 0.5 stays put.
  const float shift = render::Clamp01(invert) * (1.0f - 2.0f * render::Luminance(c));
  // The floor keeps the exponent positive; an exponent of 0 would turn every channel to 1.
  const float k = std::max(darkness, 0.01f);
  auto curve = [&](float v) { return std::pow(render::Clamp01(v + shift), k); };
  return render::Mix(c, {curve(c.r), curve(c.g), curve(c.b)}, render::Clamp01(strength));
}

namespace {
// Holds a copy of the settings, so later changes to the effect need a new Prepare.
class DarkPass : public render::ImageEffect::Pass {
 public:
  DarkPass(float darkness, float invert, float strength)
      : strength_(strength), invert_(invert), curve_(render::kernels::kCurveSteps) {
    for (int i = 0; i < render::kernels::kCurveSteps; ++i)
      curve_[static_cast<std::size_t>(i)] =
          std::pow(static_cast<float>(i) / (render::kernels::kCurveSteps - 1), darkness);
  }
  void Run(float* r, float* g, float* b, std::size_t n) const override {
    render::kernels::Dark(r, g, b, n, curve_.data(), invert_, strength_);
  }

 private:
  float strength_, invert_;
  std::vector<float> curve_;
};
}  // namespace

std::unique_ptr<render::ImageEffect::Pass> CamFX_Colors_DarkColor::Prepare() const {
  return std::make_unique<DarkPass>(std::max(darkness, 0.01f), render::Clamp01(invert), render::Clamp01(strength));
}
