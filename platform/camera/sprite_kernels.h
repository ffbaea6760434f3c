#pragma once
#include <cstddef>
#include <cstdint>

// The built-in camera's sprite sampling: a premultiplied sprite read bilinearly. Positions are
// 16.16 texels (less half a texel, so the taps of x are columns x >> 16 and one more); all four
// taps must lie inside the texels.
namespace camera::kernels {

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

// Whether the processor has the built-in camera kernels' AVX2 versions (whatever XRAY_CPU
// chose), for tests.
bool HasAvx2();

}  // namespace camera::kernels
