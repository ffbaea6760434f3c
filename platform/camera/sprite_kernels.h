#pragma once
#include <cstddef>
#include <cstdint>

// The built-in camera's inner loops: a premultiplied sprite sampled bilinearly along one frame
// row and laid over it. Positions are 16.16 texels (less half a texel, so the taps of x are
// columns x >> 16 and one more); every tap of the `count` pixels must lie inside the texels,
// and kReadPast texels after the last one must be readable (the vector version loads 16 at a time).
namespace camera::kernels {

constexpr int kReadPast = 16;

inline std::uint32_t Lerp4(std::uint32_t a, std::uint32_t b, std::uint32_t w) {  // w in 0..256
  const std::uint32_t rb = (((a & 0x00ff00ff) * (256 - w) + (b & 0x00ff00ff) * w) >> 8) & 0x00ff00ff;
  const std::uint32_t ag = ((((a >> 8) & 0x00ff00ff) * (256 - w) + ((b >> 8) & 0x00ff00ff) * w) >> 8) & 0x00ff00ff;
  return rb | (ag << 8);
}

inline std::uint32_t Bilinear(const std::uint32_t* texels, int width, std::int32_t x, std::int32_t y) {
  const std::uint32_t* p = texels + static_cast<std::size_t>(y >> 16) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(x >> 16);
  const std::uint32_t a = p[0], b = p[1], c = p[width], d = p[width + 1];
  if ((a | b | c | d) == 0) return 0;
  const auto wx = static_cast<std::uint32_t>(x >> 8) & 255, wy = static_cast<std::uint32_t>(y >> 8) & 255;
  return Lerp4(Lerp4(a, b, wx), Lerp4(c, d, wx), wy);
}

// row[i] = sample over row[i] for i < count, the sample at (x + i dx, y + i dy); pixels the
// sprite does not cover are left alone, the rest come out opaque.
using CompositeFn = void (*)(std::uint32_t* row, int count, const std::uint32_t* texels, int width, std::int32_t x,
                             std::int32_t y, std::int32_t dx, std::int32_t dy);
void CompositeBilinearGeneric(std::uint32_t* row, int count, const std::uint32_t* texels, int width, std::int32_t x,
                              std::int32_t y, std::int32_t dx, std::int32_t dy);
// Eight pixels a step with gathers; only where the processor has AVX2.
void CompositeBilinearAvx2(std::uint32_t* row, int count, const std::uint32_t* texels, int width, std::int32_t x,
                           std::int32_t y, std::int32_t dx, std::int32_t dy);
// The fastest this processor has.
CompositeFn CompositeBilinear();

// Frame pixels times keep / 256 each (keep in 0..256), alpha opaque.
void Darken(std::uint32_t* p, const std::uint16_t* keep, int count);

// Exposure and sensor noise on a row: each channel (v gain) >> 8 plus the pixel's luminance
// noise, red plus and blue minus its colour noise, clamped to 0..255; alpha opaque. The
// count of an SSE2 call is a multiple of 4.
using AddNoiseFn = void (*)(std::uint32_t* p, int count, int gain, const std::int8_t* luma, const std::int8_t* chroma);
void AddNoiseSse2(std::uint32_t* p, int count, int gain, const std::int8_t* luma, const std::int8_t* chroma);
void AddNoiseAvx2(std::uint32_t* p, int count, int gain, const std::int8_t* luma, const std::int8_t* chroma);
AddNoiseFn AddNoise();

// The wall's colour from its brightness: v times the tint 253/256, 247/256, 236/256, rounded;
// opaque.
using ExpandWallFn = void (*)(const std::uint8_t* level, std::uint32_t* out, int count);
void ExpandWallGeneric(const std::uint8_t* level, std::uint32_t* out, int count);
void ExpandWallAvx2(const std::uint8_t* level, std::uint32_t* out, int count);
ExpandWallFn ExpandWall();

// Whether the processor has the AVX2 versions (whatever XRAY_CPU chose), for tests.
bool HasAvx2();
// The level CompositeBilinear, AddNoise and ExpandWall run.
const char* SpriteKernelsVersion();

}  // namespace camera::kernels
