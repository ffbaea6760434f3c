/*
 * Turns rows of RGBA pixels into a complete PNG in memory and, through the writer class, into a
 * file. EncodePng filters the rows into one raw block, compresses that block whole with libdeflate
 * and frames the result with the chunk helpers. Nothing is kept between calls: each makes its own
 * compressor and buffers. Failure travels as an empty vector, which WriteFile turns into false.
 */
#include "platform/capture/png_encoder.h"

#include <libdeflate.h>

#include <cstring>
#include <memory>

#include "platform/host/atomic_file.h"
#include "platform/host/log.h"

namespace capture {
namespace {

// Most significant byte first, as PNG requires whatever the machine's own order: 640 (0x280)
// becomes 00 00 02 80.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 24));
  out.push_back(static_cast<std::uint8_t>(v >> 16));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

// Length, type, data, then the CRC of type and data.
void Chunk(std::vector<std::uint8_t>& out, const char type[4], const std::uint8_t* data,
           std::size_t size) {
  // The length field counts the data alone, so 13 for IHDR, although the CRC also covers the four
  // type bytes.
  Put32(out, static_cast<std::uint32_t>(size));
  // An index rather than a pointer, because the inserts below may reallocate the vector.
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  if (size) out.insert(out.end(), data, data + size);
  Put32(out, libdeflate_crc32(0, out.data() + typeAt, size + 4));
}

struct CompressorDeleter {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

// One filtered row from RGBA pixels: the filter byte, then `Channels` bytes a pixel (3 drops
// the alpha). Made per channel count so that the screenshot's RGB loop stays tight.
template <int Channels>
void FilterRow(const std::uint8_t* row, const std::uint8_t* above, int width, PngFilter filter, std::uint8_t* out) {
  *out++ = static_cast<std::uint8_t>(filter);
  // The filter byte is already written and stays Up. PNG treats the row above the first as zeros,
  // so subtracting it leaves the bytes unchanged and a plain copy decodes correctly.
  if (filter == PngFilter::Up && !above) filter = PngFilter::None;
  switch (filter) {
    case PngFilter::None:
      for (int x = 0; x < width; ++x, row += 4, out += Channels)
        for (int c = 0; c < Channels; ++c) out[c] = row[c];
      break;
    case PngFilter::Sub: {
      // Starts at zero, so the first pixel is stored as it is. Differences wrap modulo 256: red
      // values 10, 12, 9 become 10, 2, 253, and the decoder's wrapping addition restores them.
      std::uint8_t left[Channels] = {};
      for (int x = 0; x < width; ++x, row += 4, out += Channels)
        for (int c = 0; c < Channels; ++c) {
          out[c] = static_cast<std::uint8_t>(row[c] - left[c]);
          left[c] = row[c];
        }
      break;
    }
    case PngFilter::Up:
      for (int x = 0; x < width; ++x, row += 4, above += 4, out += Channels)
        for (int c = 0; c < Channels; ++c) out[c] = static_cast<std::uint8_t>(row[c] - above[c]);
      break;
  }
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const std::uint8_t* rgba, int width, int height, std::size_t stride,
                                    const PngSettings& settings) {
  if (!rgba || width <= 0 || height <= 0) return {};
  const bool rgb = settings.format == PngFormat::Rgb;
  // The extra byte holds the row's filter type: 100 pixels take 301 bytes as RGB and 401 as RGBA.
  const std::size_t rowBytes = static_cast<std::size_t>(width) * (rgb ? 3 : 4) + 1;
  std::vector<std::uint8_t> raw(rowBytes * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = rgba + static_cast<std::size_t>(y) * stride;
    // Points into the source pixels, not the filtered output, since PNG predicts from unfiltered
    // bytes. The first row has none above it.
    const std::uint8_t* above = y > 0 ? row - stride : nullptr;
    std::uint8_t* out = raw.data() + static_cast<std::size_t>(y) * rowBytes;
    if (rgb) {
      FilterRow<3>(row, above, width, settings.filter, out);
    } else {
      FilterRow<4>(row, above, width, settings.filter, out);
    }
  }
  // libdeflate returns no compressor for a level it does not support, so 0 becomes 1 and 20
  // becomes 12 before the call.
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
  // 8 bits a channel, colour type 2 (RGB) or 6 (RGBA), deflate, adaptive filters, no interlace.
  header.insert(header.end(), {8, static_cast<std::uint8_t>(rgb ? 2 : 6), 0, 0, 0});
  Chunk(png, "IHDR", header.data(), header.size());
  const std::size_t lengthAt = png.size();
  // Reserves four bytes for the length, four for the type and the worst-case size of the stream.
  // libdeflate returns 0 when its output does not fit.
  png.resize(lengthAt + 8 + bound);
  std::memcpy(png.data() + lengthAt + 4, "IDAT", 4);
  const std::size_t packed =
      libdeflate_zlib_compress(compressor.get(), raw.data(), raw.size(), png.data() + lengthAt + 8, bound);
  if (packed == 0) return {};
  // Cuts the unused part of the bound, so that the CRC appended below directly follows the stream.
  png.resize(lengthAt + 8 + packed);
  std::vector<std::uint8_t> length;
  Put32(length, static_cast<std::uint32_t>(packed));
  std::memcpy(png.data() + lengthAt, length.data(), 4);
  // Must come after compression and the trim: it reads the type and the final stream, then appends
  // behind them.
  Put32(png, libdeflate_crc32(0, png.data() + lengthAt + 4, packed + 4));
  Chunk(png, "IEND", nullptr, 0);
  return png;
}

bool PngEncoder::WriteFile(const std::string& path, const std::uint8_t* rgba, int width, int height,
                           std::size_t stride) const {
  const std::vector<std::uint8_t> bytes = Encode(rgba, width, height, stride);
  // Nothing was encoded, so an existing file at the path is left untouched.
  if (bytes.empty()) return false;
  std::string error, warning;
  if (host::WriteFileAtomically(path, bytes, &error, host::FileKind::Output, &warning)) {
    // A warning accompanies a complete file, for example when syncing its folder failed, so the
    // call still counts as a success.
    if (!warning.empty()) host::Log("PngEncoder: wrote \"" + path + "\", but " + warning);
    return true;
  }
  host::Log("PngEncoder: cannot write \"" + path + "\": " + error);
  return false;
}

}  // namespace capture
