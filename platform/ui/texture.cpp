/*
 * Holds a picture's pixels together with a version that names its current content. Resizing,
 * swapping buffers and copying keep the buffer length equal to width x height and take a new
 * version from one process-wide counter; a move carries the old version along with the pixels.
 * Single-pixel writes leave the version alone.
 */
#include "platform/ui/texture.h"

#include <atomic>
#include <cstddef>
#include <utility>

namespace ui {

std::uint64_t Texture::NextVersion() {
  // Decoders may make textures off the main thread.
  static std::atomic<std::uint64_t> last{0};
  // Relaxed order is enough because only uniqueness matters. Counting starts at 1, so 0 stays with
  // default-constructed textures.
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

Texture::Texture(int width, int height, host::Color32 fill) { Resize(width, height, fill); }

Texture::Texture(const Texture& other)
    : width_(other.width_), height_(other.height_), pixels_(other.pixels_), filter_(other.filter_),
      version_(NextVersion()) {}

Texture& Texture::operator=(const Texture& other) {
  if (this == &other) return *this;
  width_ = other.width_;
  height_ = other.height_;
  pixels_ = other.pixels_;
  filter_ = other.filter_;
  MarkChanged();
  return *this;
}

Texture::Texture(Texture&& other) noexcept
    : width_(other.width_), height_(other.height_), pixels_(std::move(other.pixels_)), filter_(other.filter_),
      version_(other.version_) {
  // Moving an int only copies it, so the size is zeroed by hand to match the emptied buffer.
  other.width_ = other.height_ = 0;
  other.pixels_.clear();
  other.MarkChanged();
}

Texture& Texture::operator=(Texture&& other) noexcept {
  if (this == &other) return *this;
  width_ = other.width_;
  height_ = other.height_;
  pixels_ = std::move(other.pixels_);
  filter_ = other.filter_;
  version_ = other.version_;
  other.width_ = other.height_ = 0;
  other.pixels_.clear();
  other.MarkChanged();
  return *this;
}

void Texture::Resize(int width, int height, host::Color32 fill) {
  width_ = width > 0 ? width : 0;
  height_ = height > 0 ? height : 0;
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill);
  MarkChanged();
}

bool Texture::SwapPixels(std::vector<host::Color32>& pixels, int width, int height) {
  // The signs are checked before the casts, which would turn a negative size into a huge one.
  if (width <= 0 || height <= 0 ||
      pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    return false;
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

// Writes outside the picture are dropped. Call MarkChanged after a batch of writes, or a cached
// upload stays stale.
void Texture::SetPixel(int x, int y, host::Color32 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
          static_cast<std::size_t>(x)] = c;
}

}  // namespace ui
