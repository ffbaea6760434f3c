#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/render/texture_cache.h"

namespace render {

// Where the framebuffer-to-texel map `fbToTexel` (row-major 2x3) is an upright whole-texel
// shift and the box (x, y, w, h) samples inside the texture, lays the view's pixels OVER the
// a8b8g8r8 `target` as pixman would sample and composite them (every pixel centre on a texel
// centre, so either filter reads that texel alone) and returns true. Otherwise false, drawing
// nothing.
bool OverTexelForTexel(const double fbToTexel[6], const TextureCache::View& view, int textureWidth,
                       int textureHeight, int x, int y, int w, int h, std::uint32_t* target, std::size_t stride);

}  // namespace render
