#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/host/cpu_features.h"
#include "platform/render/rgb.h"

// Hot per-pixel loops. Each has a generic x86-64 variant and faster ones, one of which is
// chosen at start-up (host::ChosenCpuLevel); the *Variants() tables let tests and benches run
// each variant this processor has.
namespace render::kernels {

// pixel = table[Luma8(pixel)] with the pixel's own alpha kept.
void MapLuminance(std::uint32_t* pixels, std::size_t count, const std::uint32_t* table);
// The generic version, always available.
void MapLuminanceGeneric(std::uint32_t* pixels, std::size_t count, const std::uint32_t* table);
using MapLuminanceFn = void (*)(std::uint32_t* pixels, std::size_t count, const std::uint32_t* table);
const host::CpuVariants<MapLuminanceFn>& MapLuminanceVariants();
// The level MapLuminance runs: "avx512", "avx2" or "generic".
const char* MapLuminanceVersion();

// pixel = colour OVER pixel for a premultiplied colour (RGBA as pixel.h): per channel
// colour + pixel * (255 - colour alpha) / 255, rounded and saturated as pixman's OVER does, so
// the pixels are the ones pixman would make.
void FillOver(std::uint32_t* pixels, std::size_t count, std::uint32_t colour);
using FillOverFn = void (*)(std::uint32_t* pixels, std::size_t count, std::uint32_t colour);
const host::CpuVariants<FillOverFn>& FillOverVariants();

// Per-colour loops of the built-in effects for colours that need more than their luminance:
// channels in separate arrays, 0..1, results clamped.
void Grayscale(float* r, float* g, float* b, std::size_t count, float fade);
// `ramp` holds kRampSteps colours of the ramp at even luminance steps.
inline constexpr int kRampSteps = 1024;
void Gradient(float* r, float* g, float* b, std::size_t count, const Rgb* ramp, float strength);
// `curve` holds kCurveSteps values of the darkening curve over 0..1.
inline constexpr int kCurveSteps = 4096;
void Dark(float* r, float* g, float* b, std::size_t count, const float* curve, float invert, float strength);

// Pixels to channel arrays and back (alpha kept from the pixels). With a table, the packed
// colour is then looked up by its luminance (the rest of the chain), as MapLuminance does.
void Unpack(const std::uint32_t* pixels, std::size_t count, float* r, float* g, float* b);
void Pack(const float* r, const float* g, const float* b, std::size_t count, std::uint32_t* pixels,
          const std::uint32_t* table);

// The float loops' variants (the same arithmetic compiled for each level, no fused
// multiply-adds, so they agree to the bit).
struct FloatKernels {
  decltype(&Grayscale) grayscale;
  decltype(&Gradient) gradient;
  decltype(&Dark) dark;
  decltype(&Unpack) unpack;
  decltype(&Pack) pack;
};
using FloatKernelsPtr = const FloatKernels*;
const host::CpuVariants<FloatKernelsPtr>& FloatKernelVariants();

}  // namespace render::kernels
