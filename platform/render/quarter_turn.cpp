#include "platform/render/quarter_turn.h"

#include <algorithm>
#include <cstring>

namespace render {

void TurnQuarter(const std::uint8_t* source, int width, int height, std::size_t sourceStride,
                 bool xForward, bool yForward, int x0, int y0, int cropWidth, int cropHeight,
                 std::uint32_t* destination) {
  // Tiles of 64 x 64, each walked along the source's rows (contiguous reads, writes striding
  // down the destination): measured here twice as fast as walking the source's columns.
  constexpr int kTile = 64;
  const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(sourceStride);
  // Source texel of destination (0, 0) and the steps along the destination's x and y.
  const std::ptrdiff_t tx0 = yForward ? y0 : width - 1 - y0;
  const std::ptrdiff_t ty0 = xForward ? x0 : height - 1 - x0;
  const std::ptrdiff_t stepX = xForward ? stride : -stride;  // along ux: next source row
  const std::ptrdiff_t stepY = yForward ? 4 : -4;            // along uy: next source column
  const std::uint8_t* origin = source + ty0 * stride + tx0 * 4;
  const std::size_t rowPixels = static_cast<std::size_t>(cropWidth);
  for (int by = 0; by < cropHeight; by += kTile) {
    const int yEnd = std::min(by + kTile, cropHeight);
    for (int bx = 0; bx < cropWidth; bx += kTile) {
      const int xEnd = std::min(bx + kTile, cropWidth);
      for (int ux = bx; ux < xEnd; ++ux) {
        const std::uint8_t* from = origin + ux * stepX + by * stepY;
        std::uint32_t* to = destination + static_cast<std::size_t>(by) * rowPixels + ux;
        for (int uy = by; uy < yEnd; ++uy, from += stepY, to += rowPixels) std::memcpy(to, from, 4);
      }
    }
  }
}

}  // namespace render
