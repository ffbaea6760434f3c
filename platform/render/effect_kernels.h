#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/render/rgb.h"

// Hot per-pixel loops with a runtime choice between vector versions and a generic x86-64 one.
namespace render::kernels {

// pixel = table[Luma8(pixel)] with the pixel's own alpha kept.
void MapLuminance(std::uint32_t* pixels, std::size_t count, const std::uint32_t* table);
// The generic version, always available (tests compare the two).
void MapLuminanceGeneric(std::uint32_t* pixels, std::size_t count, const std::uint32_t* table);
// True when MapLuminance runs a vector version (AVX2 or AVX-512) on this processor.
bool MapLuminanceUsesAvx2();
// The version MapLuminance runs: "avx512", "avx2" or "generic".
const char* MapLuminanceVersion();
// Runs the named version; false, doing nothing, where this processor lacks it (tests compare
// every version the processor has).
bool MapLuminanceWith(const char* version, std::uint32_t* pixels, std::size_t count, const std::uint32_t* table);

// pixel = colour OVER pixel for a premultiplied colour (RGBA as pixel.h): per channel
// colour + pixel * (255 - colour alpha) / 255, rounded and saturated as pixman's OVER does, so
// the pixels are the ones pixman would make (x86-64 SSE2).
void FillOver(std::uint32_t* pixels, std::size_t count, std::uint32_t colour);

// Per-colour loops of the built-in effects for colours that need more than their luminance:
// channels in separate arrays, 0..1, results clamped. Each is compiled for AVX2 and for generic
// x86-64.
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

}  // namespace render::kernels
