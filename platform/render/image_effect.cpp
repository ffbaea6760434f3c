/*
 * Provides the fallback pass for effects without their own bulk loop, calling Apply colour by
 * colour and clamping the result in place, and the method table that chains to Behaviour's.
 */
#include "platform/render/image_effect.h"

namespace render {
namespace {

class ApplyEach : public ImageEffect::Pass {
 public:
  explicit ApplyEach(const ImageEffect& e) : effect_(&e) {}
  void Run(float* r, float* g, float* b, std::size_t count) const override {
    for (std::size_t i = 0; i < count; ++i) {
      const Rgb c = effect_->Apply({r[i], g[i], b[i]});
      r[i] = Clamp01(c.r);
      g[i] = Clamp01(c.g);
      b[i] = Clamp01(c.b);
    }
  }

 private:
  // Not owned: the effect must outlive the pass, which sees its current fields on each run.
  const ImageEffect* effect_;
};

}  // namespace

std::unique_ptr<ImageEffect::Pass> ImageEffect::Prepare() const { return std::make_unique<ApplyEach>(*this); }

const host::MethodTable& ImageEffect::StaticMethods() {
  static const host::MethodTable table{"ImageEffect", &host::Behaviour::StaticMethods(), nullptr, 0};
  return table;
}

}  // namespace render
