#pragma once
#include <cstdint>
#include <vector>

namespace camera {

// A picture turned the way the built-in camera's frame is laid out (its rows run along the
// frame's rows), premultiplied R, G, B, A bytes, inside a transparent border of kPad texels, so
// every bilinear tap near its edge reads transparent texels.
struct BuiltinSprite {
  static constexpr int kPad = 2;
  int width = 0, height = 0;  // border included
  int uprightWidth = 0;       // the picture's width before it was turned
  std::vector<std::uint32_t> texels;

  // Upright texel (x, y) becomes row width - 1 - x, column y: a frame row runs down the scene.
  static BuiltinSprite Turn(const std::vector<std::uint32_t>& upright, int width, int height);
};

}  // namespace camera
