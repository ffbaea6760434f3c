#pragma once
#include <cstddef>
#include <cstdint>

namespace render {

// Copies a crop of a picture turned by a quarter (with or without a mirror), texel for texel:
// destination pixel (ux, uy) of the crop at (x0, y0) takes source texel
//   tx = yForward ? y0 + uy : width - 1 - (y0 + uy)
//   ty = xForward ? x0 + ux : height - 1 - (x0 + ux)
// i.e. the destination's x runs along the source's y. Works in cache-sized tiles: a plain
// column walk of a camera frame misses the cache on every read.
void TurnQuarter(const std::uint8_t* source, int width, int height, std::size_t sourceStride,
                 bool xForward, bool yForward, int x0, int y0, int cropWidth, int cropHeight,
                 std::uint32_t* destination);

}  // namespace render
