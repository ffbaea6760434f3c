#pragma once
#include <cstdint>

// The built-in camera's per-row passes once the hand is pre-turned: the shadow on the wall's
// brightness bytes, and the last pass that writes a frame row, its noise and its luminance.
namespace camera::kernels {

// out[i] = level[i] (256 - shade[i]) >> 8, shade in 0..255.
using ShadeLevelsFn = void (*)(const std::uint8_t* level, const std::uint8_t* shade, std::uint8_t* out, int count);
void ShadeLevelsGeneric(const std::uint8_t* level, const std::uint8_t* shade, std::uint8_t* out, int count);
void ShadeLevelsAvx2(const std::uint8_t* level, const std::uint8_t* shade, std::uint8_t* out, int count);
ShadeLevelsFn ShadeLevels();

// Four signed bytes a pixel of sensor noise (R, G, B, A). Noise tables put 127 in the alpha
// byte so every pixel comes out opaque.
struct NoiseTexel {
  std::int8_t r, g, b, a;
};

// dst[i] = src[i] + noise[i] + exposure (on R, G and B), each channel clamped to 0..255, and
// luma[i] its full-range BT.601 luminance (77 R + 150 G + 29 B + 128) >> 8. |noise| + |exposure|
// stays within a signed byte.
using FinishRowFn = void (*)(const std::uint32_t* src, std::uint32_t* dst, std::uint8_t* luma, int count,
                             const NoiseTexel* noise, int exposure);
void FinishRowGeneric(const std::uint32_t* src, std::uint32_t* dst, std::uint8_t* luma, int count,
                      const NoiseTexel* noise, int exposure);
void FinishRowAvx2(const std::uint32_t* src, std::uint32_t* dst, std::uint8_t* luma, int count,
                   const NoiseTexel* noise, int exposure);
FinishRowFn FinishRow();

// The level ShadeLevels and FinishRow run.
const char* BuiltinRowKernelsVersion();

}  // namespace camera::kernels
