/*
 * Turns RGBA pixels into PNG files in memory, using libdeflate for the compression and the
 * checksums. EncodeRgbPng drops the alpha and lets the caller choose the row filter;
 * PngEncoder::Encode keeps the alpha and uses the "up" filter throughout. Both filter all rows
 * into one block, compress it into a single zlib stream and place that in one IDAT chunk between
 * IHDR and IEND. An empty vector means failure, which WriteFile relies on.
 */
#include "platform/capture/png_encoder.h"

#include <libdeflate.h>

#include <cstring>
#include <memory>

#include "platform/host/atomic_file.h"
#include "platform/host/log.h"

namespace capture {
namespace {

// PNG stores its numbers with the high byte first: 1080 becomes 00 00 04 38.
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
  // An offset and not a pointer, because the inserts below may move the vector's storage.
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  if (size) out.insert(out.end(), data, data + size);
  // The checksum covers the four type bytes as well, hence size + 4, while the length written
  // above counts the data alone.
  Put32(out, libdeflate_crc32(0, out.data() + typeAt, size + 4));
}

// Lets a unique_ptr free the compressor on every return path.
struct CompressorDeleter {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

// One filtered row of RGB bytes from RGBA pixels: the filter byte, then 3 bytes per pixel.
void FilterRgbRow(const std::uint8_t* row, const std::uint8_t* above, int width, PngFilter filter,
                  std::uint8_t* out) {
  *out++ = static_cast<std::uint8_t>(filter);
  // The filter byte already says "up" and stays so. A PNG reader takes the row above the first as
  // zeros, so the plain bytes are the correct "up" values there.
  if (filter == PngFilter::Up && !above) filter = PngFilter::None;
  switch (filter) {
    case PngFilter::None:
      for (int x = 0; x < width; ++x, row += 4, out += 3) {
        out[0] = row[0];
        out[1] = row[1];
        out[2] = row[2];
      }
      break;
    case PngFilter::Sub: {
      // The pixel left of the first counts as zero. Differences wrap at 256: 5 after 250 is stored
      // as 11, and the reader's 250 + 11 wraps back to 5.
      std::uint8_t r = 0, g = 0, b = 0;
      for (int x = 0; x < width; ++x, row += 4, out += 3) {
        out[0] = static_cast<std::uint8_t>(row[0] - r);
        out[1] = static_cast<std::uint8_t>(row[1] - g);
        out[2] = static_cast<std::uint8_t>(row[2] - b);
        r = row[0], g = row[1], b = row[2];
      }
      break;
    }
    case PngFilter::Up:
      // `above` is a row of the source, so it also advances 4 bytes per pixel, while the output
      // advances 3.
      for (int x = 0; x < width; ++x, row += 4, above += 4, out += 3) {
        out[0] = static_cast<std::uint8_t>(row[0] - above[0]);
        out[1] = static_cast<std::uint8_t>(row[1] - above[1]);
        out[2] = static_cast<std::uint8_t>(row[2] - above[2]);
      }
      break;
  }
}

}  // namespace

// `stride` is the distance in bytes between row starts and must cover at least 4 bytes per pixel;
// any padding after a row is skipped.
std::vector<std::uint8_t> EncodeRgbPng(const std::uint8_t* rgba, int width, int height, std::size_t stride,
                                       const PngRgbSettings& settings) {
  if (!rgba || width <= 0 || height <= 0) return {};
  // One filter byte plus 3 bytes per pixel: 3241 for a width of 1080.
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 3 + 1;
  std::vector<std::uint8_t> raw(rowBytes * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = rgba + static_cast<std::size_t>(y) * stride;
    // The row above is read from the unfiltered source, as the filter is defined on the original
    // bytes.
    FilterRgbRow(row, y > 0 ? row - stride : nullptr, width, settings.filter,
                 raw.data() + static_cast<std::size_t>(y) * rowBytes);
  }
  const int level = settings.level < 1 ? 1 : (settings.level > 12 ? 12 : settings.level);
  std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(libdeflate_alloc_compressor(level));
  if (!compressor) return {};
  // The PNG is built in one buffer: signature, header, then the zlib stream straight into the
  // data chunk, whose length and CRC are filled in afterwards.
  const std::size_t bound = libdeflate_zlib_compress_bound(compressor.get(), raw.size());
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<std::uint8_t> header;
  Put32(header, static_cast<std::uint32_t>(width));
  Put32(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, deflate, adaptive filters, no interlace
  Chunk(png, "IHDR", header.data(), header.size());
  const std::size_t lengthAt = png.size();
  // The 8 bytes are the chunk's length and type. The length stays zero until the compressed size
  // is known.
  png.resize(lengthAt + 8 + bound);
  std::memcpy(png.data() + lengthAt + 4, "IDAT", 4);
  const std::size_t packed =
      libdeflate_zlib_compress(compressor.get(), raw.data(), raw.size(), png.data() + lengthAt + 8, bound);
  if (packed == 0) return {};
  // The unused space must go before the checksum is appended, or it would end up between the data
  // and the checksum.
  png.resize(lengthAt + 8 + packed);
  std::vector<std::uint8_t> length;
  Put32(length, static_cast<std::uint32_t>(packed));
  std::memcpy(png.data() + lengthAt, length.data(), 4);
  // Starts at the type, after the 4 length bytes, just as Chunk does.
  Put32(png, libdeflate_crc32(0, png.data() + lengthAt + 4, packed + 4));
  Chunk(png, "IEND", nullptr, 0);
  return png;
}


std::vector<std::uint8_t> PngEncoder::Encode(const std::uint8_t* rgba, int width, int height,
                                             std::size_t stride) const {
  if (!rgba || width <= 0 || height <= 0) return {};
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  // Filtered rows: a filter byte, then each byte minus the one above it ("up").
  std::vector<std::uint8_t> raw((rowBytes + 1) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    std::uint8_t* dst = raw.data() + static_cast<std::size_t>(y) * (rowBytes + 1);
    const std::uint8_t* row = rgba + static_cast<std::size_t>(y) * stride;
    // 2 is PNG's number for the "up" filter. The first row carries it too, with its bytes copied
    // as they are, since the row above it counts as zeros.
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
  // Sized for the worst case; only the first packedSize bytes are used afterwards.
  std::vector<std::uint8_t> packed(libdeflate_zlib_compress_bound(compressor.get(), raw.size()));
  const std::size_t packedSize =
      libdeflate_zlib_compress(compressor.get(), raw.data(), raw.size(), packed.data(), packed.size());
  if (packedSize == 0) return {};

  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // The 64 covers everything around the data: 8 for the signature, 25 for IHDR, 12 for the frame
  // of IDAT and 12 for IEND, 57 in all.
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

// False means that nothing was encoded or that the write failed; only the failed write is logged.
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
