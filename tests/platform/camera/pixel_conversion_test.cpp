/*
 * Checks the pixel converter against colours worked out here in floating point. The raw-format
 * tests lay the Sample picture out as YUYV or NV12, convert it and let ExpectPicture compare size,
 * colour and luminance with the same Sample. The row variants are held to the generic row bit for
 * bit, and the MJPEG tests encode a gradient with TurboJPEG and decode it again. The last test
 * feeds input that must be refused and checks that the same converter still works afterwards.
 */
#include "platform/camera/pixel_conversion.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/camera/pixel_conversion_rows.h"

namespace {

// Video-range BT.601, as webcams send it.
host::Color32 Reference(int y, int u, int v) {
  // Takes Y from 16..235 to 0..255: Y 16 gives 0, and Y 235 gives 1.164 * 219 = 254.9, rounded to
  // 255. U and V are centred on 128, where they add no colour. Results outside 0..255 are clamped.
  const double c = 1.164 * (y - 16), d = u - 128, e = v - 128;
  auto clamp = [](double x) { return static_cast<std::uint8_t>(std::clamp(std::lround(x), 0l, 255l)); };
  return {clamp(c + 1.596 * e), clamp(c - 0.391 * d - 0.813 * e), clamp(c + 2.018 * d), 255};
}

int Luma(host::Color32 p) { return static_cast<int>(std::lround(0.299 * p.r + 0.587 * p.g + 0.114 * p.b)); }

void ExpectNear(host::Color32 got, host::Color32 want, int tolerance, const std::string& where) {
  EXPECT_NEAR(got.r, want.r, tolerance) << where;
  EXPECT_NEAR(got.g, want.g, tolerance) << where;
  EXPECT_NEAR(got.b, want.b, tolerance) << where;
  EXPECT_EQ(got.a, 255) << where;
}

// Luminance worked out from the decoded colour (MJPEG).
void ExpectLuminance(const camera::Frame& f) {
  ASSERT_EQ(f.luma.size(), f.pixels.size());
  for (std::size_t i = 0; i < f.pixels.size(); ++i) ASSERT_NEAR(f.luma[i], Luma(f.pixels[i]), 2) << i;
}

// Full-range luminance of a Y sample: what 0.299 R + 0.587 G + 0.114 B gives before clamping.
int LumaOfY(int y) { return static_cast<int>(std::clamp(std::lround(1.164 * (y - 16)), 0l, 255l)); }

struct Yuv {
  int y, u, v;
};
// Black, white, grey, the primaries' corners and skin-like tones; out of range at the end.
const std::vector<Yuv> kColours = {{16, 128, 128}, {235, 128, 128}, {126, 128, 128}, {82, 90, 240},
                                   {145, 54, 34},  {41, 240, 110},  {170, 110, 160}, {60, 140, 120},
                                   {3, 128, 128},  {252, 10, 250}};

// Pixel (x, y) of a test picture: Y varies per pixel, U and V per pair of columns and rows.
Yuv Sample(int x, int y) {
  // The step of 3 per column pair shares no factor with the ten colours, so ten neighbouring pairs
  // show each colour once; each pair of rows shifts the order by one.
  const Yuv& c = kColours[static_cast<std::size_t>(x / 2 * 3 + y / 2) % kColours.size()];
  // Y moves by +10 on odd columns and -6 on odd rows, so a converter that mixes up neighbouring Y
  // samples is caught. U and V must stay the same within a 2x2 block, since NV12 stores them once
  // for it.
  return {std::clamp(c.y + (x % 2) * 10 - (y % 2) * 6, 0, 255), c.u, c.v};
}

void ExpectPicture(const camera::Frame& out, int width, int height, const std::string& what) {
  ASSERT_EQ(out.width, width);
  ASSERT_EQ(out.height, height);
  ASSERT_EQ(out.luma.size(), out.pixels.size());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Yuv c = Sample(x, y);
      const std::size_t i = static_cast<std::size_t>(y * width + x);
      const std::string where = what + " pixel " + std::to_string(x) + "," + std::to_string(y);
      ExpectNear(out.pixels[i], Reference(c.y, c.u, c.v), 2, where);
      // Compared with the Y sample, not with the colour: for (252, 10, 250) the colour clamps to
      // (255, 222, 37), whose luminance is 211, while Y alone gives 255.
      ASSERT_NEAR(out.luma[i], LumaOfY(c.y), 1) << where;
    }
}

// Widths with whole vector steps, a ragged end, and none at all; rows padded past the picture.
TEST(PixelConversion, YuyvMatchesBt601VideoRange) {
  for (int width : {4, 16, 38}) {
    // Eight bytes of padding follow each row. They hold 0xEE, so a converter that takes rows as
    // packed reads wrong pixels from the second row on.
    const int height = 4, stride = width * 2 + 8;
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(stride) * height, 0xEE);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const Yuv c = Sample(x, y);
        std::uint8_t* p = raw.data() + y * stride + x * 2;
        p[0] = static_cast<std::uint8_t>(c.y);
        // Two pixels share four bytes in the order Y U Y V, so the second byte is U at even x and
        // V at odd x.
        p[1] = static_cast<std::uint8_t>(x % 2 ? c.v : c.u);
      }
    camera::PixelConverter converter;
    camera::Frame out;
    ASSERT_TRUE(converter.Yuyv(raw.data(), raw.size(), stride, width, height, out));
    ExpectPicture(out, width, height, "yuyv " + std::to_string(width) + " wide,");
  }
}

TEST(PixelConversion, Nv12MatchesBt601VideoRange) {
  // An odd width and height: the last column and row still have a U V pair of their own.
  const struct {
    int width, height, stride;
  } cases[] = {{4, 4, 4}, {32, 2, 40}, {37, 5, 38}};
  for (const auto& c : cases) {
    // Rounded up: 5 rows need 3 chroma rows. At width 37 the last pixel, x = 36, has its pair in
    // bytes 36 and 37, which is why the stride of that case is 38.
    const int chromaRows = (c.height + 1) / 2;
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(c.stride) * (c.height + chromaRows), 0xEE);
    std::uint8_t* uv = raw.data() + c.stride * c.height;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const Yuv s = Sample(x, y);
        raw[static_cast<std::size_t>(y * c.stride + x)] = static_cast<std::uint8_t>(s.y);
        uv[(y / 2) * c.stride + (x & ~1)] = static_cast<std::uint8_t>(s.u);
        uv[(y / 2) * c.stride + (x & ~1) + 1] = static_cast<std::uint8_t>(s.v);
      }
    camera::PixelConverter converter;
    camera::Frame out;
    ASSERT_TRUE(converter.Nv12(raw.data(), raw.size(), c.stride, c.width, c.height, out));
    ExpectPicture(out, c.width, c.height, "nv12 " + std::to_string(c.width) + " wide,");
  }
}

// Each row variant this processor has against the generic one on noise: the same bits.
TEST(PixelConversion, EveryRowVariantGivesTheGenericPixels) {
  // A fixed seed gives the same noise in each run, so a failure can be repeated.
  std::mt19937 rng(3);
  std::vector<std::uint8_t> noise(4 * 1280 + 64);
  for (auto& b : noise) b = static_cast<std::uint8_t>(rng());
  int ran = 0;
  for (host::CpuLevel level : {host::CpuLevel::Avx2, host::CpuLevel::Avx512}) {
    const auto yuyv = camera::kernels::YuyvRowVariants().Exactly(level);
    const auto nv12 = camera::kernels::Nv12RowVariants().Exactly(level);
    for (int width : {1, 2, 15, 16, 17, 18, 46, 1280}) {
      const std::size_t n = static_cast<std::size_t>(width);
      // One element more than the row, preset to 7. Comparing the whole vectors also compares this
      // last element, so the check of the generic one below covers the fast variant too.
      std::vector<std::uint32_t> fast(n + 1, 7), generic(n + 1, 7);
      std::vector<std::uint8_t> fastLuma(n + 1, 7), genericLuma(n + 1, 7);
      const std::string where = std::string(host::CpuLevelName(level)) + ", " + std::to_string(width) + " wide";
      // Two YUYV pixels share one U and V, so an odd width has no complete last pair; NV12 rows
      // run at odd widths as well.
      if (yuyv && width % 2 == 0) {
        yuyv(noise.data(), width, fast.data(), fastLuma.data());
        camera::kernels::YuyvRowVariants().generic(noise.data(), width, generic.data(), genericLuma.data());
        EXPECT_EQ(fast, generic) << "yuyv, " << where;
        EXPECT_EQ(fastLuma, genericLuma) << "yuyv, " << where;
        ++ran;
      }
      if (nv12) {
        // The chroma starts 2048 bytes in, past the 1280 Y bytes of the widest row, so the two
        // inputs do not overlap.
        nv12(noise.data(), noise.data() + 2048, width, fast.data(), fastLuma.data());
        camera::kernels::Nv12RowVariants().generic(noise.data(), noise.data() + 2048, width, generic.data(),
                                                   genericLuma.data());
        EXPECT_EQ(fast, generic) << "nv12, " << where;
        EXPECT_EQ(fastLuma, genericLuma) << "nv12, " << where;
        ++ran;
      }
      // Nothing past the row (the 7s stay).
      EXPECT_EQ(generic[n], 7u) << where;
      EXPECT_EQ(genericLuma[n], 7u) << where;
    }
  }
  if (ran == 0) GTEST_SKIP() << "only the generic rows on this processor";
}

// Compresses without chroma subsampling at quality 98, to keep the loss small enough for a pixel
// comparison. TurboJPEG allocates the output, so it is copied out before tjFree. A failure gives
// an empty vector, which callers have to check.
std::vector<std::uint8_t> EncodeJpeg(const std::vector<host::Color32>& pixels, int width, int height) {
  tjhandle tj = tjInitCompress();
  unsigned char* data = nullptr;
  unsigned long size = 0;
  const int rc = tjCompress2(tj, reinterpret_cast<const unsigned char*>(pixels.data()), width, width * 4, height,
                             TJPF_RGBA, &data, &size, TJSAMP_444, 98, 0);
  std::vector<std::uint8_t> out;
  if (rc == 0) out.assign(data, data + size);
  tjFree(data);
  tjDestroy(tj);
  return out;
}

// Red runs from 0 to 255 across and green from 0 to 255 down. Both sides must be at least 2,
// because the steps divide by width - 1 and height - 1.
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
  // JPEG is lossy, hence the tolerance of 8. A step of 7 does not divide the width of 64, so the
  // samples spread over the columns.
  for (std::size_t i = 0; i < source.size(); i += 7) ExpectNear(out.pixels[i], source[i], 8, "pixel " + std::to_string(i));
  ExpectLuminance(out);
}

TEST(PixelConversion, RefusesDamagedAndShortFrames) {
  const auto jpeg = EncodeJpeg(Gradient(64, 48), 64, 48);
  // Without this, a failed encode would be refused as an empty frame and the test of the cut one
  // would prove nothing.
  ASSERT_GT(jpeg.size(), 200u);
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

  // Exactly an 8x4 YUYV picture: 64 bytes at 16 per row. Each call below breaks one condition.
  std::vector<std::uint8_t> raw(8 * 4 * 2);
  EXPECT_FALSE(converter.Yuyv(raw.data(), raw.size() - 1, 16, 8, 4, out));  // a byte short
  EXPECT_FALSE(converter.Yuyv(raw.data(), raw.size(), 16, 7, 4, out));      // odd width
  EXPECT_FALSE(converter.Yuyv(raw.data(), raw.size(), 8, 8, 4, out));       // stride below a row
  // 8x4 in NV12 needs 32 bytes of Y and 16 of chroma; 47 is one too few.
  EXPECT_FALSE(converter.Nv12(raw.data(), 8 * 4 + 8 * 2 - 1, 8, 8, 4, out));
  EXPECT_FALSE(converter.Nv12(raw.data(), raw.size(), 8, 0, 4, out));
  EXPECT_FALSE(converter.Nv12(raw.data(), raw.size(), 7, 7, 4, out));  // no room for the last pair
}

}  // namespace
