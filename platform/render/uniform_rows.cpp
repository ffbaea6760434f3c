#include "platform/render/uniform_rows.h"

#include <pixman.h>

#include <algorithm>
#include <cstring>

#include "platform/render/effect_kernels.h"

namespace render {

bool RowsAreUniform(const std::uint8_t* pixels, int width, int height, std::size_t stride) {
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = pixels + static_cast<std::size_t>(y) * stride;
    for (int x = 1; x < width; ++x)
      if (std::memcmp(row, row + 4 * x, 4) != 0) return false;
  }
  return true;
}

void OverUniformRows(pixman_image_t* source, pixman_image_t* mask, int x, int y, int w, int h,
                     std::uint32_t* target, std::size_t stride) {
  if (w <= 0 || h <= 0) return;
  constexpr int kChunk = 256;
  // The sampled column; the UI is drawn on the main thread only.
  static std::uint32_t column[kChunk];
  static pixman_image_t* const scratch =
      pixman_image_create_bits(PIXMAN_a8b8g8r8, 1, kChunk, column, static_cast<int>(sizeof(std::uint32_t)));
  if (!scratch) return;
  for (int at = 0; at < h; at += kChunk) {
    const int n = std::min(kChunk, h - at);
    // SRC through the mask keeps exactly what OVER would lay down: source IN mask.
    pixman_image_composite32(PIXMAN_OP_SRC, source, mask, scratch, x, y + at, x, y + at, 0, 0, 1, n);
    for (int r = 0; r < n; ++r)
      if (column[r] != 0)
        kernels::FillOver(target + static_cast<std::size_t>(y + at + r) * stride + x, static_cast<std::size_t>(w),
                          column[r]);
  }
}

}  // namespace render
