/*
 * Checks the conversion of webcam formats to RGBA pixels and a luminance plane. The tests build
 * YUYV and NV12 buffers from a table of colours, or encode a gradient as JPEG, and compare the
 * converter's output with colours worked out separately. The tolerances cover rounding, and for
 * JPEG the loss of compression as well. A last test feeds damaged, short and badly sized input,
 * which must be refused without spoiling the converter for the next frame.
 */
#include "platform/camera/pixel_conversion.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Video-range BT.601, as webcams send it.
host::Color32 Reference(int y, int u, int v) {
  // Luma runs from 16 to 235 and chroma is centred on 128: y 16 gives 0, 126 gives 128 and 235
  // gives 255, as long as u and v are 128.
  const double c = 1.164 * (y - 16), d = u - 128, e = v - 128;
  // Corner colours overshoot: {82, 90, 240} gives a red of 76.8 + 178.8, which rounds to 256 and
  // is cut to 255. The bounds are long because lround returns long and std::clamp needs one type.
  auto clamp = [](double x) { return static_cast<std::uint8_t>(std::clamp(std::lround(x), 0l, 255l)); };
  return {clamp(c + 1.596 * e), clamp(c - 0.391 * d - 0.813 * e), clamp(c + 2.018 * d), 255};
}

int Luma(host::Color32 p) { return static_cast<int>(std::lround(0.299 * p.r + 0.587 * p.g + 0.114 * p.b)); }

void ExpectNear(host::Color32 got, host::Color32 want, int tolerance, const std::string& where) {
  EXPECT_NEAR(got.r, want.r, tolerance) << where;
  EXPECT_NEAR(got.g, want.g, tolerance) << where;
  EXPECT_NEAR(got.b, want.b, tolerance) << where;
  // Alpha has no tolerance, as these formats carry none and the converter must fill in opaque.
  EXPECT_EQ(got.a, 255) << where;
}

// Compares with the luma of the converted pixels, not with the source's Y, which is in video
// range: white has Y 235 there but 255 here. The size check comes first so that the loop cannot
// read past the shorter plane.
void ExpectLuminance(const camera::Frame& f) {
  ASSERT_EQ(f.luma.size(), f.pixels.size());
  for (std::size_t i = 0; i < f.pixels.size(); ++i) ASSERT_NEAR(f.luma[i], Luma(f.pixels[i]), 2) << i;
}

struct Yuv {
  int y, u, v;
};
// Black, white, grey, the primaries' corners and skin-like tones.
const std::vector<Yuv> kColours = {{16, 128, 128},  {235, 128, 128}, {126, 128, 128}, {82, 90, 240},
                                   {145, 54, 34},   {41, 240, 110},  {170, 110, 160}, {60, 140, 120}};

TEST(PixelConversion, YuyvMatchesBt601VideoRange) {
  // Two pixels per colour pair, with a row stride wider than the picture (padding ignored).
  const int width = 4, height = 4, stride = width * 2 + 8;
  // A row uses 16 of its 24 bytes and the rest keeps 0xEE. A converter that ignored the stride
  // would read this padding as picture from the second row on.
  std::vector<std::uint8_t> raw(static_cast<std::size_t>(stride) * height, 0xEE);
  std::vector<host::Color32> want;
  for (int row = 0; row < height; ++row)
    for (int pair = 0; pair < width / 2; ++pair) {
      // Two pairs in each of four rows run through all eight colours; the first pair takes its
      // lumas from colours 0 and 3.
      const Yuv& a = kColours[(row * 2 + pair) % kColours.size()];
      const Yuv& b = kColours[(row * 2 + pair + 3) % kColours.size()];
      std::uint8_t* p = raw.data() + row * stride + pair * 4;
      p[0] = static_cast<std::uint8_t>(a.y);
      p[1] = static_cast<std::uint8_t>(a.u);
      p[2] = static_cast<std::uint8_t>(b.y);
      p[3] = static_cast<std::uint8_t>(a.v);
      want.push_back(Reference(a.y, a.u, a.v));
      // Both pixels of a pair share one U and V, so the second has its own luma but the chroma of
      // `a`.
      want.push_back(Reference(b.y, a.u, a.v));
    }
  camera::PixelConverter converter;
  camera::Frame out;
  ASSERT_TRUE(converter.Yuyv(raw.data(), raw.size(), stride, width, height, out));
  ASSERT_EQ(out.width, width);
  ASSERT_EQ(out.height, height);
  for (std::size_t i = 0; i < want.size(); ++i) ExpectNear(out.pixels[i], want[i], 3, "pixel " + std::to_string(i));
  ExpectLuminance(out);
}

TEST(PixelConversion, Nv12MatchesBt601VideoRange) {
  const int width = 4, height = 4, stride = width;
  // 24 bytes: 16 of luma, then 8 of interleaved U and V at half size in both directions.
  std::vector<std::uint8_t> raw(static_cast<std::size_t>(stride) * height * 3 / 2);
  std::vector<host::Color32> want(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Yuv& c = kColours[static_cast<std::size_t>((y / 2) * 2 + x / 2) % kColours.size()];
      // Varies luma inside each 2x2 block while its chroma stays the same. Grey 126 becomes 126
      // and 136 above 120 and 130, so a converter that used one luma per block would fail.
      const int luma = std::clamp(c.y + (x % 2) * 10 - (y % 2) * 6, 16, 235);
      raw[static_cast<std::size_t>(y * stride + x)] = static_cast<std::uint8_t>(luma);
      want[static_cast<std::size_t>(y * width + x)] = Reference(luma, c.u, c.v);
    }
  for (int cy = 0; cy < height / 2; ++cy)
    for (int cx = 0; cx < width / 2; ++cx) {
      const Yuv& c = kColours[static_cast<std::size_t>(cy * 2 + cx) % kColours.size()];
      // The chroma plane starts after height * stride bytes, with U before V. The colour index
      // must match the one used for the luma above, or the expected colours would not belong to
      // the data.
      raw[static_cast<std::size_t>(height * stride + cy * stride + cx * 2)] = static_cast<std::uint8_t>(c.u);
      raw[static_cast<std::size_t>(height * stride + cy * stride + cx * 2 + 1)] = static_cast<std::uint8_t>(c.v);
    }
  camera::PixelConverter converter;
  camera::Frame out;
  ASSERT_TRUE(converter.Nv12(raw.data(), raw.size(), stride, width, height, out));
  for (std::size_t i = 0; i < want.size(); ++i) ExpectNear(out.pixels[i], want[i], 3, "pixel " + std::to_string(i));
  ExpectLuminance(out);
}

std::vector<std::uint8_t> EncodeJpeg(const std::vector<host::Color32>& pixels, int width, int height) {
  tjhandle tj = tjInitCompress();
  unsigned char* data = nullptr;
  unsigned long size = 0;
  // Full chroma resolution and a quality of 98 keep the loss small enough to compare colours
  // afterwards.
  const int rc = tjCompress2(tj, reinterpret_cast<const unsigned char*>(pixels.data()), width, width * 4, height,
                             TJPF_RGBA, &data, &size, TJSAMP_444, 98, 0);
  std::vector<std::uint8_t> out;
  // The library allocated `data`, so the bytes are copied before tjFree releases it. A failed
  // compression returns an empty vector, which the callers check for.
  if (rc == 0) out.assign(data, data + size);
  tjFree(data);
  tjDestroy(tj);
  return out;
}

// Red rises from 0 to 255 across the width and green down the height. Both sizes must be at least
// 2, since they are divided by one less.
std::vector<host::Color32> Gradient(int width, int height) {
  std::vector<host::Color32> p(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      p[static_cast<std::size_t>(y * width + x)] = {static_cast<std::uint8_t>(x * 255 / (width - 1)),
                                                    static_cast<std::uint8_t>(y * 255 / (height - 1)), 96, 255};
  return p;
}

TEST(PixelConversion, MjpegDecodesAtItsOwnSize) {
  const int width = 64, height = 48;
  const auto source = Gradient(width, height);
  const auto jpeg = EncodeJpeg(source, width, height);
  ASSERT_FALSE(jpeg.empty());
  camera::PixelConverter converter;
  camera::Frame out;
  std::string error;
  ASSERT_TRUE(converter.Mjpeg(jpeg.data(), jpeg.size(), out, &error)) << error;
  ASSERT_EQ(out.width, width);
  ASSERT_EQ(out.height, height);
  // Looks at every seventh pixel. The step shares no factor with the width of 64, so the samples
  // move across the columns instead of staying in a few.
  for (std::size_t i = 0; i < source.size(); i += 7) ExpectNear(out.pixels[i], source[i], 8, "pixel " + std::to_string(i));
  ExpectLuminance(out);
}

TEST(PixelConversion, RefusesDamagedAndShortFrames) {
  const auto jpeg = EncodeJpeg(Gradient(64, 48), 64, 48);
  ASSERT_GT(jpeg.size(), 200u);
  // One converter serves the whole test, so the good frame decoded after the refusals shows that
  // they left nothing behind.
  camera::PixelConverter converter;
  camera::Frame out;
  std::string error;
  // A frame cut off in the middle of its scan, as a USB hiccup leaves it.
  EXPECT_FALSE(converter.Mjpeg(jpeg.data(), jpeg.size() / 2, out, &error));
  EXPECT_FALSE(error.empty());
  std::vector<std::uint8_t> noise(500, 0x5A);
  EXPECT_FALSE(converter.Mjpeg(noise.data(), noise.size(), out, &error));
  EXPECT_FALSE(converter.Mjpeg(nullptr, 0, out, &error));
  // The decoder keeps working after a refusal.
  EXPECT_TRUE(converter.Mjpeg(jpeg.data(), jpeg.size(), out, &error)) << error;

  // 64 bytes is exactly an 8x4 YUYV picture with a stride of 16, so each Yuyv call below breaks
  // one condition. The first NV12 call gets 47 bytes where 32 + 16 are needed, the second a width
  // of 0.
  std::vector<std::uint8_t> raw(8 * 4 * 2);
  EXPECT_FALSE(converter.Yuyv(raw.data(), raw.size() - 1, 16, 8, 4, out));  // a byte short
  EXPECT_FALSE(converter.Yuyv(raw.data(), raw.size(), 16, 7, 4, out));      // odd width
  EXPECT_FALSE(converter.Yuyv(raw.data(), raw.size(), 8, 8, 4, out));       // stride below a row
  EXPECT_FALSE(converter.Nv12(raw.data(), 8 * 4 + 8 * 2 - 1, 8, 8, 4, out));
  EXPECT_FALSE(converter.Nv12(raw.data(), raw.size(), 8, 0, 4, out));
}

}  // namespace
