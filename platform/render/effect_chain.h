#pragma once
#include <array>
#include <memory>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/render/image_effect.h"

namespace render {

// The enabled effects of a camera compiled into one pass over the pixels. From the first
// effect whose result depends on luminance alone, the rest of the chain is folded into a
// 256-entry table from luminance to colour; effects before it run per pixel in float, in the
// same pass. Alpha is left as it is.
class EffectChain {
 public:
  // `effects` in application order; the pointers are used until the next Compile.
  void Compile(std::span<const ImageEffect* const> effects);
  bool Empty() const { return prefix_.empty() && !hasTable_; }
  // True when the whole chain is the luminance table (the fast path).
  bool IsTableOnly() const { return prefix_.empty() && hasTable_; }
  void Apply(std::uint32_t* pixels, std::size_t count) const;
  // What the pass makes of one pixel.
  std::uint32_t ApplyOne(std::uint32_t pixel) const;

  // The table (valid when the chain has one): entry i is the colour for luminance i, alpha 0.
  const std::array<std::uint32_t, 256>& Table() const { return table_; }

 private:
  std::vector<const ImageEffect*> prefix_;
  std::vector<std::unique_ptr<ImageEffect::Pass>> prefixPasses_;
  std::array<std::uint32_t, 256> table_{};
  bool hasTable_ = false;
};

// Colour through every effect in order, in float, with clamping after each: the reference the
// fused pass is held to.
Rgb ApplySequentially(std::span<const ImageEffect* const> effects, Rgb c);
std::uint32_t ToPixel(Rgb c, std::uint32_t alpha = 255);
Rgb ToRgb(std::uint32_t pixel);

}  // namespace render
