/*
 * Keeps a frame's pixels in a vector and wraps that same memory in a pixman image, so compositing
 * and direct access work on one buffer. Resize rebuilds both together, and nothing else may
 * reallocate the vector. The read functions copy a clipped rectangle into a texture, the screen
 * variant first turning y-up coordinates into rows counted from the top.
 */
#include "platform/render/framebuffer.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/ui/texture.h"

namespace render {

Framebuffer::Framebuffer(int width, int height) { Resize(width, height); }

Framebuffer::~Framebuffer() {
  if (image_) pixman_image_unref(image_);
}

// The old image points into pixels_, so it is released before assign can move that memory. Sizes
// below 1 become 1, the old contents are lost, and pointers taken earlier from Pixels() or Image()
// must not be used afterwards.
void Framebuffer::Resize(int width, int height) {
  if (image_) pixman_image_unref(image_);
  image_ = nullptr;
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  pixels_.assign(static_cast<std::size_t>(width_) * height_, Pack({0, 0, 0, 255}));
  image_ = pixman_image_create_bits(PIXMAN_a8b8g8r8, width_, height_, pixels_.data(), width_ * 4);
}

host::Color32 Framebuffer::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  return Unpack(pixels_[static_cast<std::size_t>(y) * width_ + x]);
}

void Framebuffer::Clear(host::Color32 colour) {
  colour.a = 255;
  std::fill(pixels_.begin(), pixels_.end(), Pack(colour));
}

PixelRect Framebuffer::ReadPixels(PixelRect source, ui::Texture& destination, int destX,
                                  int destY) const {
  // Clip against the framebuffer, then against the texture, moving both origins together.
  int sx = source.x, sy = source.y, dx = destX, dy = destY;
  int w = source.width, h = source.height;
  // A negative start shrinks the size and moves the other origin equally: sx = -3, dx = 5, w = 10
  // becomes sx = 0, dx = 8, w = 7. The second call with swapped arguments can only raise sx, so it
  // does not undo the first.
  auto clip = [&w](int& a, int& b) {
    if (a < 0) { w += a; b -= a; a = 0; }
  };
  auto clipH = [&h](int& a, int& b) {
    if (a < 0) { h += a; b -= a; a = 0; }
  };
  clip(sx, dx);
  clip(dx, sx);
  clipH(sy, dy);
  clipH(dy, sy);
  w = std::min({w, width_ - sx, destination.Width() - dx});
  h = std::min({h, height_ - sy, destination.Height() - dy});
  if (w <= 0 || h <= 0) return {};
  host::Color32* out = destination.Pixels().data();
  static_assert(sizeof(host::Color32) == 4);
  for (int row = 0; row < h; ++row)
    std::memcpy(static_cast<void*>(out + static_cast<std::size_t>(dy + row) * destination.Width() + dx),
                pixels_.data() + static_cast<std::size_t>(sy + row) * width_ + sx,
                static_cast<std::size_t>(w) * 4);
  destination.MarkChanged();
  return {sx, sy, w, h};
}

PixelRect Framebuffer::ReadScreenPixels(host::Rect r, ui::Texture& destination, int destX,
                                        int destY) const {
  // The edges are rounded rather than the size, so rectangles that share an edge still meet
  // without a gap. With height_ 100, y = 10 and height 20 give top 70 and bottom 90.
  const int x0 = static_cast<int>(std::lround(r.x));
  const int x1 = static_cast<int>(std::lround(r.x + r.width));
  const int top = static_cast<int>(std::lround(height_ - (r.y + r.height)));
  const int bottom = static_cast<int>(std::lround(height_ - r.y));
  return ReadPixels({x0, top, x1 - x0, bottom - top}, destination, destX, destY);
}

}  // namespace render
