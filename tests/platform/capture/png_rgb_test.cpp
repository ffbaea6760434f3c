/*
 * Encodes random RGBA pixels to PNG and decodes them with the renderer's image reader, comparing
 * every pixel, so an error in the encoder is not hidden by a matching one in its own code.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/capture/png_encoder.h"
#include "platform/render/image_file.h"

namespace {

// Every filter and level gives back the RGB bytes (alpha dropped), read by an independent
// decoder; rows may be further apart than the picture is wide.
TEST(RgbPng, RoundTripsThroughAnotherDecoder) {
  struct Case {
    int width, height, padPixels;
    capture::PngFilter filter;
    int level;
  };
  const Case cases[] = {
      {1, 1, 0, capture::PngFilter::Sub, 1},   {7, 5, 3, capture::PngFilter::Sub, 1},
      {64, 33, 0, capture::PngFilter::Up, 1},  {31, 17, 1, capture::PngFilter::None, 6},
      {120, 90, 8, capture::PngFilter::Sub, 12}, {3, 200, 0, capture::PngFilter::Up, 6},
  };
  // The fixed seed gives the same pixels on each run, so a failure can be repeated.
  std::mt19937 random(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " filter " << static_cast<int>(c.filter));
    // The 7x5 case with 3 pixels of padding has a stride of (7 + 3) * 4 = 40 bytes. The padding is
    // filled with random bytes too, so taking it for picture data gives wrong pixels.
    const std::size_t stride = static_cast<std::size_t>(c.width + c.padPixels) * 4;
    std::vector<std::uint8_t> rgba(stride * static_cast<std::size_t>(c.height));
    for (auto& b : rgba) b = static_cast<std::uint8_t>(random());
    const auto png = capture::EncodePng(rgba.data(), c.width, c.height, stride, {.filter = c.filter, .level = c.level});
    ASSERT_FALSE(png.empty());
    // Offset 25 follows the signature (8), chunk length and type (8), width and height (8) and bit
    // depth (1).
    EXPECT_EQ(png[25], 2) << "colour type RGB";
    std::string error;
    const std::optional<ui::Texture> t = render::DecodeImage(png, &error);
    ASSERT_TRUE(t) << error;
    ASSERT_EQ(t->Width(), c.width);
    ASSERT_EQ(t->Height(), c.height);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const std::uint8_t* p = rgba.data() + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 4;
        ASSERT_EQ(t->GetPixel(x, y), (host::Color32{p[0], p[1], p[2], 255})) << x << "," << y;
      }
  }
}

TEST(RgbPng, NothingToEncodeGivesNothing) {
  const std::uint8_t px[4] = {1, 2, 3, 4};
  EXPECT_TRUE(capture::EncodePng(px, 0, 1, 4).empty());
  EXPECT_TRUE(capture::EncodePng(px, 1, 0, 4).empty());
  EXPECT_TRUE(capture::EncodePng(nullptr, 1, 1, 4).empty());
}

}  // namespace
