/*
 * Holds a pixel grid whose buffer length stays equal to width times height, with a version that
 * rises when the whole picture is replaced.
 */
#include "platform/ui/texture.h"

#include <cstddef>

namespace ui {

Texture::Texture(int width, int height, host::Color32 fill) { Resize(width, height, fill); }

void Texture::Resize(int width, int height, host::Color32 fill) {
  // Negative sizes become 0, giving an empty picture.
  width_ = width > 0 ? width : 0;
  height_ = height > 0 ? height : 0;
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill);
  MarkChanged();
}

bool Texture::SwapPixels(std::vector<host::Color32>& pixels, int width, int height) {
  if (width <= 0 || height <= 0 ||
      pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    return false;
  // After the swap the caller's vector has the old picture's length, which may differ from the new
  // size.
  pixels_.swap(pixels);
  width_ = width;
  height_ = height;
  MarkChanged();
  return true;
}

host::Color32 Texture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                 static_cast<std::size_t>(x)];
}

void Texture::SetPixel(int x, int y, host::Color32 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // Leaves the version alone, so callers finish a batch of writes with MarkChanged.
  pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
          static_cast<std::size_t>(x)] = c;
}

}  // namespace ui
