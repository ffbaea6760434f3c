/*
 * Draws anti-aliased shapes straight into a texture's pixels. Most shapes pass a signed distance
 * function to Shape, which turns the distance at each pixel centre into coverage for Blend; Glow
 * computes its own falloff. VerticalGradient sets whole rows without blending, so it has to come
 * before the shapes meant to lie on it.
 */
#include "platform/ads/house_art.h"

#include <algorithm>
#include <cmath>

namespace ads::art {
namespace {

// Pictures are drawn once at start-up: plain square roots and rounding by adding a half (every
// value is positive) instead of the library's careful hypot and lround, at a few times the speed.
float Length(float x, float y) { return std::sqrt(x * x + y * y); }
// For values from 0 to 255 only: converting a float that does not fit the byte is undefined.
std::uint8_t Round8(float v) { return static_cast<std::uint8_t>(v + 0.5f); }

void Blend(ui::Texture& t, int x, int y, host::Color32 c, float coverage) {
  if (coverage <= 0 || x < 0 || y < 0 || x >= t.Width() || y >= t.Height()) return;
  host::Color32& p = t.Pixels()[static_cast<std::size_t>(y) * static_cast<std::size_t>(t.Width()) +
                                static_cast<std::size_t>(x)];
  const float ta = c.a / 255.0f * std::min(coverage, 1.0f), ba = p.a / 255.0f;
  if (p.a == 255) {
    // Over an opaque pixel (every creative's ground): a plain mix, no division.
    auto mix = [ta](std::uint8_t top, std::uint8_t base) {
      return Round8(static_cast<float>(base) + (static_cast<float>(top) - static_cast<float>(base)) * ta);
    };
    p = {mix(c.r, p.r), mix(c.g, p.g), mix(c.b, p.b), 255};
    return;
  }
  // Colours are stored unmultiplied, hence the division by the resulting alpha. A half-covering
  // 200 over an empty pixel stays 200, with alpha 128. Two fully transparent layers would divide
  // by zero, so they leave early.
  const float a = ta + ba * (1 - ta);
  if (a <= 0) return;
  auto ch = [&](std::uint8_t top, std::uint8_t base) {
    return Round8((static_cast<float>(top) * ta + static_cast<float>(base) * ba * (1 - ta)) / a);
  };
  p = {ch(c.r, p.r), ch(c.g, p.g), ch(c.b, p.b), Round8(a * 255)};
}

// Runs `distance` (signed, negative inside) over the box around a shape and blends by coverage.
template <class Distance>
void Shape(ui::Texture& t, float x0, float y0, float x1, float y1, host::Color32 c, Distance distance) {
  // One pixel of margin leaves room for the soft edge. The box is cut to the texture, so a shape
  // wholly outside gives an empty loop.
  const int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
  const int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
  const int ix1 = std::min(t.Width() - 1, static_cast<int>(std::ceil(x1)) + 1);
  const int iy1 = std::min(t.Height() - 1, static_cast<int>(std::ceil(y1)) + 1);
  for (int y = iy0; y <= iy1; ++y)
    for (int x = ix0; x <= ix1; ++x) {
      const float d = distance(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      // The edge is a ramp one pixel wide: full at d = -0.5, half on the outline, nothing at 0.5.
      Blend(t, x, y, c, std::clamp(0.5f - d, 0.0f, 1.0f));
    }
}

std::uint8_t Mix(std::uint8_t a, std::uint8_t b, float f) {
  return Round8(static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * f);
}

}  // namespace

void VerticalGradient(ui::Texture& t, host::Color32 top, host::Color32 bottom) {
  for (int y = 0; y < t.Height(); ++y) {
    // The last row reaches exactly `bottom`; a texture one row high takes `top` instead of
    // dividing by zero.
    const float f = t.Height() > 1 ? static_cast<float>(y) / static_cast<float>(t.Height() - 1) : 0;
    const host::Color32 c{Mix(top.r, bottom.r, f), Mix(top.g, bottom.g, f), Mix(top.b, bottom.b, f),
                          Mix(top.a, bottom.a, f)};
    for (int x = 0; x < t.Width(); ++x) t.SetPixel(x, y, c);
  }
}

void Disc(ui::Texture& t, float cx, float cy, float r, host::Color32 c) {
  Shape(t, cx - r, cy - r, cx + r, cy + r, c,
        [&](float x, float y) { return Length(x - cx, y - cy) - r; });
}

void Ring(ui::Texture& t, float cx, float cy, float r, float width, host::Color32 c) {
  // `r` is the middle of the band: radius 50 and width 4 colour from 48 to 52.
  Shape(t, cx - r - width, cy - r - width, cx + r + width, cy + r + width, c,
        [&](float x, float y) { return std::fabs(Length(x - cx, y - cy) - r) - width * 0.5f; });
}

void Glow(ui::Texture& t, float cx, float cy, float r, host::Color32 c) {
  const int x0 = std::max(0, static_cast<int>(cx - r)), x1 = std::min(t.Width() - 1, static_cast<int>(cx + r));
  const int y0 = std::max(0, static_cast<int>(cy - r)), y1 = std::min(t.Height() - 1, static_cast<int>(cy + r));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const float d = Length(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy) / r;
      // Squared falloff: halfway out, a quarter of the colour is left.
      if (d < 1) Blend(t, x, y, c, (1 - d) * (1 - d));
    }
}

void RoundRect(ui::Texture& t, float x, float y, float w, float h, float radius, host::Color32 c) {
  const float cx = x + w / 2, cy = y + h / 2, r = std::min({radius, w / 2, h / 2});
  Shape(t, x, y, x + w, y + h, c, [&](float px, float py) {
    // Measures from an inner box shrunk by r: outside it the first term rounds the corners, inside
    // it the second goes negative. For 100 x 40 with r = 10 the centre gives -10 - 10 = -20, its
    // distance to the nearest edge.
    const float qx = std::fabs(px - cx) - (w / 2 - r), qy = std::fabs(py - cy) - (h / 2 - r);
    return Length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
  });
}

void Stroke(ui::Texture& t, float x0, float y0, float x1, float y1, float width, host::Color32 c) {
  const float half = width / 2, dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
  Shape(t, std::min(x0, x1) - half, std::min(y0, y1) - half, std::max(x0, x1) + half,
        std::max(y0, y1) + half, c, [&](float px, float py) {
          // The nearest point on the segment; clamping to its ends makes them round. Equal end
          // points give a dot.
          const float f = len2 > 0 ? std::clamp(((px - x0) * dx + (py - y0) * dy) / len2, 0.0f, 1.0f) : 0;
          return Length(px - (x0 + f * dx), py - (y0 + f * dy)) - half;
        });
}

void Sparkle(ui::Texture& t, float cx, float cy, float r, host::Color32 c) {
  Shape(t, cx - r, cy - r, cx + r, cy + r, c, [&](float x, float y) {
    // A star-shaped distance: small where |dx| * |dy| is small, the rays thin towards the tips.
    const float dx = std::fabs(x - cx) / r, dy = std::fabs(y - cy) / r;
    // The outline is v = 1: a full r out along an axis, but only dx = dy = 0.25 on the diagonal.
    const float v = std::sqrt(dx) + std::sqrt(dy);
    return (v - 1) * r * 0.5f;
  });
}

}  // namespace ads::art
