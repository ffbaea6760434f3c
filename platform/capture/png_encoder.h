#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace capture {

// How each row is filtered before compression: the byte itself (none), minus the same byte of
// the pixel to its left (sub), or minus the byte above it (up).
enum class PngFilter : std::uint8_t { None = 0, Sub = 1, Up = 2 };

// Settings of the 24-bit writer. The defaults were chosen by measuring screenshots: the left
// neighbour with libdeflate's fastest level is about 3x faster than the libraries' fastest
// paths at a modest size cost (bench/capture).
struct PngRgbSettings {
  int level = 1;  // libdeflate's, 1 (fastest) to 12 (smallest)
  PngFilter filter = PngFilter::Sub;
};

// PNG, 8-bit RGB without alpha, from RGBA pixels (the alpha byte is dropped): `rgba` points at
// `height` rows of `width` pixels, rows `stride` bytes apart. Empty on a zero-sized image or
// when compression fails.
std::vector<std::uint8_t> EncodeRgbPng(const std::uint8_t* rgba, int width, int height, std::size_t stride,
                                       const PngRgbSettings& settings = {});

// PNG writer: 8-bit RGBA, every row with the "up" filter, the image data compressed by
// libdeflate as one zlib stream.
class PngEncoder {
 public:
  // `level` is libdeflate's, 1 (fastest) to 12 (smallest).
  explicit PngEncoder(int level = 6) : level_(level) {}

  // `rgba` points at `height` rows of `width` pixels, bytes R, G, B, A; rows `stride` bytes
  // apart. Empty on a zero-sized image or when compression fails.
  std::vector<std::uint8_t> Encode(const std::uint8_t* rgba, int width, int height,
                                   std::size_t stride) const;
  // Encodes and writes the file through host::WriteFileAtomically (a device is written in place).
  bool WriteFile(const std::string& path, const std::uint8_t* rgba, int width, int height,
                 std::size_t stride) const;

 private:
  int level_;
};

}  // namespace capture
