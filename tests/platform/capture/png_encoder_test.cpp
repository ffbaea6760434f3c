/*
 * Holds capture::PngEncoder to the pixels it was given by reading its output back with a small
 * decoder built on libdeflate. Decode walks the chunks, joins the image data, inflates it once and
 * undoes the row filters, so a wrong checksum, length or filter shows up as a test failure. The
 * tests compare that result with the source pixels, then look at compressed size, refused input
 * and writing to disk. Decode reports through EXPECT and still returns, so the caller's own
 * comparisons run after a failed check.
 */
#include <gtest/gtest.h>
#include <libdeflate.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/capture/png_encoder.h"

namespace {

// PNG stores integers with the most significant byte first: 0, 0, 1, 44 gives 256 + 44 = 300. The
// caller must make sure that four bytes are there from `at` on.
std::uint32_t Read32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) << 24 | static_cast<std::uint32_t>(b[at + 1]) << 16 |
         static_cast<std::uint32_t>(b[at + 2]) << 8 | b[at + 3];
}

// Rows in rgba are packed at width * 4 bytes with no padding, and chunks keeps the types in file
// order, so tests can check the layout too.
struct Decoded {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  std::vector<std::string> chunks;
};

// A strict little reader for what the encoder writes: checks the signature and every CRC,
// inflates the image data and undoes every row's filter.
Decoded Decode(const std::vector<std::uint8_t>& png) {
  Decoded d;
  const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  EXPECT_TRUE(png.size() > 8 && std::equal(signature, signature + 8, png.begin()));
  // PNG allows one zlib stream to be split over several IDAT chunks, so the pieces are joined here
  // and inflated only after the walk.
  std::vector<std::uint8_t> packed;
  // Twelve bytes is the smallest chunk: length, type and checksum, four each, with no data. The
  // first one follows the 8-byte signature.
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t len = Read32(png, at);
    const std::string type(png.begin() + static_cast<std::ptrdiff_t>(at + 4), png.begin() + static_cast<std::ptrdiff_t>(at + 8));
    // The checksum covers type and data but not the length field, hence the start at `at + 4` and
    // the size `len + 4`. The stored value comes right after the data.
    EXPECT_EQ(Read32(png, at + 8 + len), libdeflate_crc32(0, png.data() + at + 4, len + 4)) << type;
    d.chunks.push_back(type);
    if (type == "IHDR") {
      d.width = static_cast<int>(Read32(png, at + 8));
      d.height = static_cast<int>(Read32(png, at + 12));
      EXPECT_EQ(png[at + 16], 8);  // bit depth
      EXPECT_EQ(png[at + 17], 6);  // RGBA
    } else if (type == "IDAT") {
      packed.insert(packed.end(), png.begin() + static_cast<std::ptrdiff_t>(at + 8),
                    png.begin() + static_cast<std::ptrdiff_t>(at + 8 + len));
    }
    at += 12 + len;
  }
  const std::size_t row = static_cast<std::size_t>(d.width) * 4;
  // One filter byte stands in front of each row: a 7x3 picture has rows of 28 bytes and inflates
  // to 29 * 3 = 87.
  std::vector<std::uint8_t> raw((row + 1) * static_cast<std::size_t>(d.height));
  libdeflate_decompressor* dec = libdeflate_alloc_decompressor();
  std::size_t got = 0;
  EXPECT_EQ(libdeflate_zlib_decompress(dec, packed.data(), packed.size(), raw.data(), raw.size(), &got),
            LIBDEFLATE_SUCCESS);
  libdeflate_free_decompressor(dec);
  EXPECT_EQ(got, raw.size());
  d.rgba.resize(row * static_cast<std::size_t>(d.height));
  for (int y = 0; y < d.height; ++y) {
    const std::uint8_t* f = raw.data() + static_cast<std::size_t>(y) * (row + 1);
    std::uint8_t* out = d.rgba.data() + static_cast<std::size_t>(y) * row;
    // Filters refer to restored bytes, so the row above is taken from the output and not from the
    // filtered data. The first row has none and counts it as zeros.
    const std::uint8_t* above = y ? out - row : nullptr;
    for (std::size_t i = 0; i < row; ++i) {
      // The left neighbour is the same channel one pixel back, four bytes away; for the first
      // pixel it is 0.
      const std::uint8_t a = i >= 4 ? out[i - 4] : 0, b = above ? above[i] : 0;
      switch (f[0]) {
        case 0: out[i] = f[1 + i]; break;
        // Sums wrap at 256, as the filters require: 200 + 100 gives 44.
        case 1: out[i] = static_cast<std::uint8_t>(f[1 + i] + a); break;
        case 2: out[i] = static_cast<std::uint8_t>(f[1 + i] + b); break;
        default: ADD_FAILURE() << "unexpected filter " << int(f[0]); return d;
      }
    }
  }
  return d;
}

TEST(PngEncoder, RoundTripsPixelsOfVariousShapes) {
  std::mt19937 rng(3);
  struct Case { int w, h; std::size_t padding; };
  // The cases cover a single pixel, an odd width, padded rows and a wide, flat picture. With 16
  // pixels and 12 bytes of padding the stride is 76.
  for (const Case c : {Case{1, 1, 0}, Case{7, 3, 0}, Case{16, 16, 12}, Case{300, 2, 4}}) {
    const std::size_t stride = static_cast<std::size_t>(c.w) * 4 + c.padding;
    std::vector<std::uint8_t> pixels(stride * static_cast<std::size_t>(c.h));
    // The padding gets random bytes too, so an encoder that took them for pixels would fail the
    // comparison.
    for (auto& p : pixels) p = static_cast<std::uint8_t>(rng());
    for (int level : {1, 6, 12}) {
      const auto png = capture::PngEncoder(level).Encode(pixels.data(), c.w, c.h, stride);
      const Decoded d = Decode(png);
      EXPECT_EQ(d.width, c.w);
      EXPECT_EQ(d.height, c.h);
      EXPECT_EQ(d.chunks, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
      // Source rows lie a stride apart and decoded rows are packed, so they can only be compared
      // row by row.
      for (int y = 0; y < c.h; ++y)
        ASSERT_TRUE(std::equal(d.rgba.begin() + static_cast<std::ptrdiff_t>(y * c.w * 4),
                               d.rgba.begin() + static_cast<std::ptrdiff_t>((y + 1) * c.w * 4),
                               pixels.begin() + static_cast<std::ptrdiff_t>(y * stride)))
            << c.w << "x" << c.h << " row " << y;
    }
  }
}

TEST(PngEncoder, FlatPictureCompressesAndEmptyOneIsRefused) {
  // 864000 equal bytes, which have to shrink below 8640.
  std::vector<std::uint8_t> flat(1080 * 4 * 200, 90);
  const auto png = capture::PngEncoder().Encode(flat.data(), 1080, 200, 1080 * 4);
  EXPECT_LT(png.size(), flat.size() / 100);
  EXPECT_TRUE(capture::PngEncoder().Encode(flat.data(), 0, 10, 0).empty());
  EXPECT_TRUE(capture::PngEncoder().Encode(nullptr, 4, 4, 16).empty());
}

TEST(PngEncoder, WritesTheFileAtomically) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("png_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // One opaque red and one half transparent blue pixel, so the alpha channel has to survive as
  // well.
  const std::uint8_t px[8] = {255, 0, 0, 255, 0, 0, 255, 128};
  const std::string path = (dir / "shot.png").string();
  ASSERT_TRUE(capture::PngEncoder().WriteFile(path, px, 2, 1, 8));
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(Decode(bytes).rgba, std::vector<std::uint8_t>(px, px + 8));
  // One entry means that no temporary file was left beside the picture.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
  // A folder that does not exist: refused, nothing left behind.
  EXPECT_FALSE(capture::PngEncoder().WriteFile((dir / "missing" / "x.png").string(), px, 2, 1, 8));
  std::filesystem::remove_all(dir);
}

}  // namespace
