#include "platform/capture/png_encoder.h"

#include <libdeflate.h>

#include <cstring>
#include <memory>

#include "platform/host/atomic_file.h"
#include "platform/host/log.h"

namespace capture {
namespace {

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 24));
  out.push_back(static_cast<std::uint8_t>(v >> 16));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

// Length, type, data, then the CRC of type and data.
void Chunk(std::vector<std::uint8_t>& out, const char type[4], const std::uint8_t* data,
           std::size_t size) {
  Put32(out, static_cast<std::uint32_t>(size));
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  if (size) out.insert(out.end(), data, data + size);
  Put32(out, libdeflate_crc32(0, out.data() + typeAt, size + 4));
}

struct CompressorDeleter {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

}  // namespace

std::vector<std::uint8_t> PngEncoder::Encode(const std::uint8_t* rgba, int width, int height,
                                             std::size_t stride) const {
  if (!rgba || width <= 0 || height <= 0) return {};
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  // Filtered rows: a filter byte, then each byte minus the one above it ("up").
  std::vector<std::uint8_t> raw((rowBytes + 1) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    std::uint8_t* dst = raw.data() + static_cast<std::size_t>(y) * (rowBytes + 1);
    const std::uint8_t* row = rgba + static_cast<std::size_t>(y) * stride;
    dst[0] = 2;
    if (y == 0) {
      std::memcpy(dst + 1, row, rowBytes);
    } else {
      const std::uint8_t* above = row - stride;
      for (std::size_t i = 0; i < rowBytes; ++i)
        dst[1 + i] = static_cast<std::uint8_t>(row[i] - above[i]);
    }
  }
  std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(
      libdeflate_alloc_compressor(level_ < 1 ? 1 : (level_ > 12 ? 12 : level_)));
  if (!compressor) return {};
  std::vector<std::uint8_t> packed(libdeflate_zlib_compress_bound(compressor.get(), raw.size()));
  const std::size_t packedSize =
      libdeflate_zlib_compress(compressor.get(), raw.data(), raw.size(), packed.data(), packed.size());
  if (packedSize == 0) return {};

  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  png.reserve(packedSize + 64);
  std::vector<std::uint8_t> header;
  Put32(header, static_cast<std::uint32_t>(width));
  Put32(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, deflate, adaptive filters, no interlace
  Chunk(png, "IHDR", header.data(), header.size());
  Chunk(png, "IDAT", packed.data(), packedSize);
  Chunk(png, "IEND", nullptr, 0);
  return png;
}

bool PngEncoder::WriteFile(const std::string& path, const std::uint8_t* rgba, int width, int height,
                           std::size_t stride) const {
  const std::vector<std::uint8_t> bytes = Encode(rgba, width, height, stride);
  if (bytes.empty()) return false;
  std::string error;
  if (host::WriteFileAtomically(path, bytes, &error)) return true;
  host::Log("PngEncoder: cannot write \"" + path + "\": " + error);
  return false;
}

}  // namespace capture
