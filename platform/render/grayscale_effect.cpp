/*
 * Moves a colour towards its own luminance by the fade amount, singly through Apply or in bulk
 * through a pass. Prepare copies the clamped fade, so later changes to the component need a new
 * pass.
 */
#include "platform/render/grayscale_effect.h"

#include "platform/render/effect_kernels.h"

render::Rgb CamFX_Colors_GrayScale::Apply(render::Rgb c) const {
  const float y = render::Luminance(c);
  return render::Mix(c, {y, y, y}, render::Clamp01(fade));
}

namespace {
class GrayscalePass : public render::ImageEffect::Pass {
 public:
  explicit GrayscalePass(float fade) : fade_(fade) {}
  void Run(float* r, float* g, float* b, std::size_t n) const override {
    render::kernels::Grayscale(r, g, b, n, fade_);
  }

 private:
  float fade_;
};
}  // namespace

std::unique_ptr<render::ImageEffect::Pass> CamFX_Colors_GrayScale::Prepare() const {
  return std::make_unique<GrayscalePass>(render::Clamp01(fade));
}
