#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace capture {

// What each pixel keeps: RGB drops the alpha byte.
enum class PngFormat : std::uint8_t { Rgb, Rgba };

// How each row is filtered before compression: the byte itself (none), minus the same byte of
// the pixel to its left (sub), or minus the byte above it (up).
enum class PngFilter : std::uint8_t { None = 0, Sub = 1, Up = 2 };

// The defaults are the screenshot's: 24-bit RGB, the left neighbour and libdeflate's fastest
// level, about 3x faster than the libraries' fastest paths at a modest size cost (bench/capture).
struct PngSettings {
  PngFormat format = PngFormat::Rgb;
  PngFilter filter = PngFilter::Sub;
  int level = 1;  // libdeflate's, 1 (fastest) to 12 (smallest); clamped
};

// PNG, 8 bits a channel, from RGBA pixels: `rgba` points at `height` rows of `width` pixels
// (bytes R, G, B, A), rows `stride` bytes apart. The image data is one zlib stream. Empty on a
// zero-sized image or when compression fails.
std::vector<std::uint8_t> EncodePng(const std::uint8_t* rgba, int width, int height, std::size_t stride,
                                    const PngSettings& settings = {});

// The writer of whole pictures given as output (--png, tools): 8-bit RGBA with the "up" filter.
class PngEncoder {
 public:
  // `level` is libdeflate's, 1 (fastest) to 12 (smallest).
  explicit PngEncoder(int level = 6) : level_(level) {}

  std::vector<std::uint8_t> Encode(const std::uint8_t* rgba, int width, int height, std::size_t stride) const {
    return EncodePng(rgba, width, height, stride, {PngFormat::Rgba, PngFilter::Up, level_});
  }
  // Encodes and writes the file through host::WriteFileAtomically (a device is written in place).
  bool WriteFile(const std::string& path, const std::uint8_t* rgba, int width, int height,
                 std::size_t stride) const;

 private:
  int level_;
};

}  // namespace capture
