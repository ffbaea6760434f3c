#pragma once
#include <cstdint>
#include <vector>

#include "platform/host/math_types.h"
#include "platform/render/pixel.h"

using pixman_image_t = union pixman_image;

namespace ui {
class Texture;
}

namespace render {

// The opaque RGBA8 picture a frame is composed into: rows top row first, alpha always 255.
class Framebuffer {
 public:
  Framebuffer(int width, int height);
  ~Framebuffer();
  Framebuffer(const Framebuffer&) = delete;
  Framebuffer& operator=(const Framebuffer&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  void Resize(int width, int height);

  const std::uint32_t* Pixels() const { return pixels_.data(); }
  std::uint32_t* Pixels() { return pixels_.data(); }
  std::size_t PixelCount() const { return pixels_.size(); }
  host::Color32 GetPixel(int x, int y) const;  // x from the left, y from the top
  void Clear(host::Color32 colour);

  // The destination image pixman composites into.
  pixman_image_t* Image() const { return image_; }

  // Copies a rectangle of the framebuffer into `destination` at (destX, destY) (both measured
  // from the top-left). The rectangle is clipped to the framebuffer and to the texture; the
  // texture's other pixels stay as they were, and it is marked changed. Returns the pixel
  // rectangle actually copied.
  PixelRect ReadPixels(PixelRect source, ui::Texture& destination, int destX = 0, int destY = 0) const;
  // Same, with the source rectangle in screen coordinates (origin at the bottom-left, y up),
  // the convention of host::Screen and the UI.
  PixelRect ReadScreenPixels(host::Rect screenRect, ui::Texture& destination, int destX = 0,
                             int destY = 0) const;

 private:
  int width_ = 0, height_ = 0;
  std::vector<std::uint32_t> pixels_;
  pixman_image_t* image_ = nullptr;
};

}  // namespace render
