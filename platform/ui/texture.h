#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "platform/host/math_types.h"

namespace ui {

// An RGBA8 picture the UI shows (image, image view) and the renderer samples.
// Rows are stored top row first; texture coordinates have v = 0 at the bottom row and v = 1 at
// the top row, so the pixel at (u, v) is row (1 - v) * height, column u * width.
// Producers (camera feed, decoders, screen reads) write the pixels and call MarkChanged so that a
// renderer caching an upload, or redrawing only what changed, can tell a new picture from the old
// one by Version(). Versions are unique across all textures of the process (a texture made at the
// address of a freed one never repeats its version), so (address, version) names one picture.
class Texture {
 public:
  enum class FilterMode : int { Point = 0, Bilinear = 1, Trilinear = 2 };

  Texture() = default;
  Texture(int width, int height, host::Color32 fill = {0, 0, 0, 0});
  virtual ~Texture() = default;
  // A copy is a picture of its own: it takes a fresh version.
  Texture(const Texture& other);
  Texture& operator=(const Texture& other);
  // A move hands the picture and its version over; what is left behind is a new (empty) one.
  Texture(Texture&& other) noexcept;
  Texture& operator=(Texture&& other) noexcept;

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Resizes and clears to `fill`; counts as a change.
  void Resize(int width, int height, host::Color32 fill = {0, 0, 0, 0});
  // Takes `pixels` (width x height, rows packed) as the new picture and hands back the old
  // buffer, so a producer that keeps a few buffers of one size copies and allocates nothing.
  // A buffer of the wrong length is refused (false, nothing changes).
  bool SwapPixels(std::vector<host::Color32>& pixels, int width, int height);

  std::span<host::Color32> Pixels() { return pixels_; }
  std::span<const host::Color32> Pixels() const { return pixels_; }
  host::Color32 GetPixel(int x, int y) const;  // (0, 0) is the top-left pixel
  void SetPixel(int x, int y, host::Color32 c);

  FilterMode Filter() const { return filter_; }
  void Filter(FilterMode mode) { filter_ = mode; }

  std::uint64_t Version() const { return version_; }
  void MarkChanged() { version_ = NextVersion(); }

  // The picture's luminance where its producer keeps it anyway (a camera frame): Width() x
  // Height() bytes, rows packed, full-range BT.601 of the current pixels, so a grey view can be
  // drawn from a quarter of the bytes. Empty when there is none.
  virtual std::span<const std::uint8_t> LuminancePlane() const { return {}; }
  // True when the producer knows every pixel is opaque, so a renderer need not look at them all.
  virtual bool KnownOpaque() const { return false; }

 private:
  static std::uint64_t NextVersion();

  int width_ = 0;
  int height_ = 0;
  std::vector<host::Color32> pixels_;
  FilterMode filter_ = FilterMode::Bilinear;
  std::uint64_t version_ = 0;
};

}  // namespace ui
