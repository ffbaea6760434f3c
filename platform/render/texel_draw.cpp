/*
 * Copies or blends a texture's box straight from the view's bytes when the map is a whole-number
 * shift, with the tests before the first write so that false leaves the target untouched.
 */
#include "platform/render/texel_draw.h"

#include <cmath>

#include "platform/render/blend_kernels.h"

namespace render {

bool OverTexelForTexel(const double m[6], const TextureCache::View& view, int textureWidth, int textureHeight,
                       int x, int y, int w, int h, std::uint32_t* target, std::size_t stride) {
  // Within pixman's 16.16 step of a whole number it samples exactly there too.
  auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-7; };
  if (m[1] != 0 || m[3] != 0 || std::abs(m[0] - 1) >= 1e-7 || std::abs(m[4] - 1) >= 1e-7 || !whole(m[2]) ||
      !whole(m[5]))
    return false;
  // Pixel x reads texel x + m[2]: x = 10 with a shift of -4 starts at texel 6.
  const long sx = x + std::lround(m[2]), sy = y + std::lround(m[5]);
  if (sx < 0 || sy < 0 || sx + w > textureWidth || sy + h > textureHeight) return false;
  for (int r = 0; r < h; ++r) {
    // view.stride counts bytes, so the row is found before the cast and sx is added after it.
    const auto* from = reinterpret_cast<const std::uint32_t*>(view.bytes + static_cast<std::size_t>(sy + r) * view.stride) + sx;
    std::uint32_t* to = target + static_cast<std::size_t>(y + r) * stride + x;
    if (view.opaque) {
      kernels::CopyOpaque(to, from, static_cast<std::size_t>(w));  // x8b8g8r8: alpha read as 255
    } else {
      kernels::OverPremultiplied(to, from, static_cast<std::size_t>(w));
    }
  }
  return true;
}

}  // namespace render
