#pragma once
#include <cstddef>
#include <cstdint>

using pixman_image_t = union pixman_image;

namespace render {

// Whether every row of `pixels` (width x height, 4 bytes a pixel, `stride` bytes a row) is one
// colour: a vertical gradient or a solid strip.
bool RowsAreUniform(const std::uint8_t* pixels, int width, int height, std::size_t stride);

// pixman's OVER of `source` (transform, filter and repeat already set; every texel row one
// colour; the framebuffer row alone deciding which texel row it samples) through `mask` (null
// or a solid alpha) onto the a8b8g8r8 `target`, in the box (x, y, w, h). Only a one-pixel
// column is sampled through pixman; each row is then a solid fill, skipped where clear, so a
// stretched gradient costs a fill instead of pixman's general scaled path.
void OverUniformRows(pixman_image_t* source, pixman_image_t* mask, int x, int y, int w, int h,
                     std::uint32_t* target, std::size_t stride);

}  // namespace render
