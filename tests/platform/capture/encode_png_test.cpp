/*
 * Checks the PNG encoder by running random pixels through it and reading them back with the
 * renderer's image loader. Each case picks a size, row padding, format, filter and level, and the
 * decoded pixels are compared one by one with the source bytes. A second test covers input that
 * holds no picture.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/capture/png_encoder.h"
#include "platform/render/image_file.h"

namespace {

// Every format, filter and level gives back the pixels (RGB: the alpha dropped), read by an
// independent decoder; rows may be further apart than the picture is wide.
TEST(EncodePng, RoundTripsThroughAnotherDecoder) {
  using capture::PngFilter;
  using capture::PngFormat;
  struct Case {
    // padPixels widens the stride, not the picture: 7 wide with 3 of padding gives rows 40 bytes
    // apart, of which 28 are pixels.
    int width, height, padPixels;
    PngFormat format;
    PngFilter filter;
    int level;
  };
  const Case cases[] = {
      {1, 1, 0, PngFormat::Rgb, PngFilter::Sub, 1},     {7, 5, 3, PngFormat::Rgb, PngFilter::Sub, 1},
      {64, 33, 0, PngFormat::Rgb, PngFilter::Up, 1},    {31, 17, 1, PngFormat::Rgb, PngFilter::None, 6},
      {120, 90, 8, PngFormat::Rgb, PngFilter::Sub, 12}, {3, 200, 0, PngFormat::Rgb, PngFilter::Up, 6},
      {1, 1, 0, PngFormat::Rgba, PngFilter::Up, 6},     {9, 7, 2, PngFormat::Rgba, PngFilter::Sub, 1},
      {33, 20, 0, PngFormat::Rgba, PngFilter::Up, 9},   {17, 31, 5, PngFormat::Rgba, PngFilter::None, 12},
  };
  std::mt19937 random(7);
  for (const Case& c : cases) {
    const bool rgb = c.format == PngFormat::Rgb;
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (rgb ? " RGB" : " RGBA") << " filter "
                                    << static_cast<int>(c.filter));
    const std::size_t stride = static_cast<std::size_t>(c.width + c.padPixels) * 4;
    std::vector<std::uint8_t> rgba(stride * static_cast<std::size_t>(c.height));
    // The padding gets random bytes too, so an encoder that took it for pixels would fail the
    // comparison below.
    for (auto& b : rgba) b = static_cast<std::uint8_t>(random());
    const auto png = capture::EncodePng(rgba.data(), c.width, c.height, stride,
                                        {.format = c.format, .filter = c.filter, .level = c.level});
    ASSERT_FALSE(png.empty());
    // Byte 25 follows the signature (8), the IHDR length and type (8), the size (8) and the bit
    // depth (1).
    EXPECT_EQ(png[25], rgb ? 2 : 6) << "colour type";
    std::string error;
    const std::optional<ui::Texture> t = render::DecodeImage(png, &error);
    ASSERT_TRUE(t) << error;
    ASSERT_EQ(t->Width(), c.width);
    ASSERT_EQ(t->Height(), c.height);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const std::uint8_t* p = rgba.data() + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 4;
        ASSERT_EQ(t->GetPixel(x, y), (host::Color32{p[0], p[1], p[2], rgb ? std::uint8_t{255} : p[3]}))
            << x << "," << y;
      }
  }
}

TEST(EncodePng, NothingToEncodeGivesNothing) {
  const std::uint8_t px[4] = {1, 2, 3, 4};
  // The buffer holds one valid pixel, so each call is wrong in a single argument: width, height or
  // pointer.
  EXPECT_TRUE(capture::EncodePng(px, 0, 1, 4).empty());
  EXPECT_TRUE(capture::EncodePng(px, 1, 0, 4).empty());
  EXPECT_TRUE(capture::EncodePng(nullptr, 1, 1, 4).empty());
}

}  // namespace
