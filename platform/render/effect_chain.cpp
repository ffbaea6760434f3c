#include "platform/render/effect_chain.h"

#include <algorithm>
#include <cmath>

#include "platform/render/effect_kernels.h"
#include "platform/render/pixel.h"

namespace render {
namespace {

Rgb Clamped(Rgb c) { return {Clamp01(c.r), Clamp01(c.g), Clamp01(c.b)}; }

std::uint32_t Quantise(float v) { return static_cast<std::uint32_t>(std::lround(Clamp01(v) * 255.0f)); }

}  // namespace

std::uint32_t ToPixel(Rgb c, std::uint32_t alpha) {
  return Quantise(c.r) | Quantise(c.g) << 8 | Quantise(c.b) << 16 | alpha << 24;
}

Rgb ToRgb(std::uint32_t p) {
  return {static_cast<float>(p & 0xff) / 255.0f, static_cast<float>((p >> 8) & 0xff) / 255.0f,
          static_cast<float>((p >> 16) & 0xff) / 255.0f};
}

Rgb ApplySequentially(std::span<const ImageEffect* const> effects, Rgb c) {
  for (const ImageEffect* e : effects) c = Clamped(e->Apply(c));
  return c;
}

void EffectChain::Compile(std::span<const ImageEffect* const> effects) {
  prefix_.clear();
  prefixPasses_.clear();
  hasTable_ = false;
  std::size_t split = effects.size();
  for (std::size_t i = 0; i < effects.size(); ++i)
    if (effects[i]->DependsOnlyOnLuminance()) {
      split = i;
      break;
    }
  prefix_.assign(effects.begin(), effects.begin() + static_cast<std::ptrdiff_t>(split));
  prefixPasses_.clear();
  for (const ImageEffect* e : prefix_) prefixPasses_.push_back(e->Prepare());
  if (split == effects.size()) return;
  const auto suffix = effects.subspan(split);
  // The suffix starts with a luminance-only effect, so a grey of level i stands for every
  // colour of luminance i.
  for (std::uint32_t i = 0; i < 256; ++i) {
    const float v = static_cast<float>(i) / 255.0f;
    table_[i] = ToPixel(ApplySequentially(suffix, {v, v, v}), 0);
  }
  hasTable_ = true;
}

std::uint32_t EffectChain::ApplyOne(std::uint32_t p) const {
  if (prefix_.empty()) return hasTable_ ? (table_[Luma8(p)] | (p & kAlphaMask)) : p;
  const std::uint32_t q = ToPixel(ApplySequentially(prefix_, ToRgb(p)), p >> 24);
  return hasTable_ ? (table_[Luma8(q)] | (q & kAlphaMask)) : q;
}

void EffectChain::Apply(std::uint32_t* pixels, std::size_t count) const {
  if (Empty()) return;
  if (IsTableOnly()) {
    kernels::MapLuminance(pixels, count, table_.data());
    return;
  }
  // Effects before the table need the full colour: a block of pixels at a time goes through
  // each of them in float and back (still one pass over the frame's memory).
  constexpr std::size_t kBlock = 256;
  alignas(32) float r[kBlock], g[kBlock], b[kBlock];
  for (std::size_t start = 0; start < count; start += kBlock) {
    const std::size_t n = std::min(kBlock, count - start);
    kernels::Unpack(pixels + start, n, r, g, b);
    for (const auto& pass : prefixPasses_) pass->Run(r, g, b, n);
    kernels::Pack(r, g, b, n, pixels + start, hasTable_ ? table_.data() : nullptr);
  }
}

}  // namespace render
