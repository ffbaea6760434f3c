/*
 * Turns an upright picture a quarter turn counterclockwise into a zero-filled buffer, which leaves
 * the border transparent.
 */
#include "platform/camera/builtin_sprite.h"

namespace camera {

BuiltinSprite BuiltinSprite::Turn(const std::vector<std::uint32_t>& upright, int width, int height) {
  BuiltinSprite s;
  s.width = height + 2 * kPad;
  s.height = width + 2 * kPad;
  s.uprightWidth = width;
  s.texels.assign(static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height), 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // For a 3 x 2 picture, upright (0, 0) lands in row 4, column 2 of a sprite 6 wide and 7
      // high.
      const int row = width - 1 - x + kPad, column = y + kPad;
      s.texels[static_cast<std::size_t>(row) * static_cast<std::size_t>(s.width) + static_cast<std::size_t>(column)] =
          upright[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
  return s;
}

}  // namespace camera
