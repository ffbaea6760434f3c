#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace capture {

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
