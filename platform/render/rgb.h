/*
 * Float colour arithmetic usable in constant expressions: a grey value whose weights sum to 1, a
 * clamp, and a mix that does not clamp `t`.
 */
#pragma once

namespace render {

// Colour in float channels, nominally 0..1.
struct Rgb {
  float r = 0, g = 0, b = 0;
  friend constexpr bool operator==(Rgb, Rgb) = default;
};

inline constexpr float Luminance(Rgb c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }
inline constexpr float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline constexpr Rgb Mix(Rgb a, Rgb b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

}  // namespace render
