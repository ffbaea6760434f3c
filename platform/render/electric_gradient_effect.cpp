/*
 * Recolours a picture by looking up each colour's luminance in a ramp and mixing the result over
 * the input. Apply evaluates the ramp directly for one colour, while Prepare samples it into a
 * table for the bulk kernel, so a pass keeps the ramp and strength it was made with.
 */
#include "platform/render/electric_gradient_effect.h"

#include <vector>

#include "platform/render/effect_kernels.h"

render::Rgb CamFX_Colors_ElectricGradient::Apply(render::Rgb c) const {
  const host::Color g = ramp.Evaluate(render::Luminance(c));
  return render::Mix(c, {g.r, g.g, g.b}, render::Clamp01(strength));
}

namespace {
class GradientPass : public render::ImageEffect::Pass {
 public:
  GradientPass(const render::ColorRamp& ramp, float strength) : strength_(strength), table_(render::kernels::kRampSteps) {
    for (int i = 0; i < render::kernels::kRampSteps; ++i) {
      // Dividing by kRampSteps - 1 puts both ends on the table: entry 0 is luminance 0 and entry
      // 1023 is 1023 / 1023 = 1.
      const host::Color g = ramp.Evaluate(static_cast<float>(i) / (render::kernels::kRampSteps - 1));
      table_[static_cast<std::size_t>(i)] = {render::Clamp01(g.r), render::Clamp01(g.g), render::Clamp01(g.b)};
    }
  }
  void Run(float* r, float* g, float* b, std::size_t n) const override {
    render::kernels::Gradient(r, g, b, n, table_.data(), strength_);
  }

 private:
  float strength_;
  std::vector<render::Rgb> table_;
};
}  // namespace

std::unique_ptr<render::ImageEffect::Pass> CamFX_Colors_ElectricGradient::Prepare() const {
  return std::make_unique<GradientPass>(ramp, render::Clamp01(strength));
}
