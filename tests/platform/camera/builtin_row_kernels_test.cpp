/*
 * Checks the camera's row kernels in two stages: the generic version against plain arithmetic or
 * known values, then the AVX2 version against the generic output, byte for byte. The inputs come
 * from a fixed seed or a full sweep, so a failure repeats. On a machine without AVX2 the generic
 * checks still run.
 */
#include "platform/camera/builtin_row_kernels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/camera/frame.h"
#include "platform/camera/sprite_kernels.h"

namespace {

using camera::kernels::NoiseTexel;

// Rows that clamp at both ends and have tails of every length after the sixteen-pixel steps.
TEST(BuiltinRowKernels, FinishRowClampsGivesTheFramesLuminanceAndEveryVersionAgrees) {
  std::mt19937 rng(5);
  // 80 steps of sixteen pixels and a tail of 15; the shorter counts below give no tail, then tails
  // of 9 and 1.
  constexpr int kCount = 1295;
  std::vector<std::uint32_t> src(kCount);
  for (std::size_t i = 0; i < src.size(); ++i)
    src[i] = i % 3 == 0 ? 0xff000000u | (rng() % 2 ? 0x00ffffffu : 0x00020302u) : rng() | 0xff000000u;
  std::vector<NoiseTexel> noise(kCount);
  for (NoiseTexel& n : noise) {
    // The luma part lies in -12..12 and the chroma part in -4..4, so their sums stay within
    // -16..16 and fit a signed byte. The fourth component takes no part in the expected values.
    const int l = static_cast<int>(rng() % 25) - 12, c = static_cast<int>(rng() % 9) - 4;
    n = {static_cast<std::int8_t>(l + c), static_cast<std::int8_t>(l), static_cast<std::int8_t>(l - c), 127};
  }
  for (const int exposure : {-2, 0, 3}) {
    for (const int count : {kCount, 16, 9, 1}) {
      SCOPED_TRACE(testing::Message() << "exposure " << exposure << ", " << count << " pixels");
      camera::Frame want;
      want.Size(count, 1);
      auto* pixels = reinterpret_cast<std::uint32_t*>(want.pixels.data());
      camera::kernels::FinishRowGeneric(src.data(), pixels, want.luma.data(), count, noise.data(), exposure);
      // The noise clamps: a white pixel with positive noise stays white, a dark one with
      // negative noise goes no lower than black, and every pixel is opaque.
      for (int i = 0; i < count; ++i) {
        const std::uint32_t p = pixels[i];
        ASSERT_EQ(p >> 24, 255u) << i;
        for (int ch = 0; ch < 3; ++ch) {
          const int v = static_cast<int>(src[static_cast<std::size_t>(i)] >> (8 * ch) & 255);
          // The lowest byte pairs with the noise's r. For example, a channel of 2 with noise -16
          // and exposure -2 comes to -16 and must clamp to 0.
          const int add = (ch == 0 ? noise[static_cast<std::size_t>(i)].r : ch == 1 ? noise[static_cast<std::size_t>(i)].g : noise[static_cast<std::size_t>(i)].b) + exposure;
          ASSERT_EQ(static_cast<int>(p >> (8 * ch) & 255), std::clamp(v + add, 0, 255)) << i << " channel " << ch;
        }
      }
      // The copy keeps the finished pixels and has its luminance recomputed from them, which must
      // equal the plane the kernel wrote alongside.
      camera::Frame whole = want;
      camera::FillLuminance(whole);
      EXPECT_EQ(want.luma, whole.luma);
      // Moves on instead of skipping, so the generic version is still checked for the remaining
      // counts and exposures.
      if (!camera::kernels::HasAvx2()) continue;
      camera::Frame got;
      got.Size(count, 1);
      camera::kernels::FinishRowAvx2(src.data(), reinterpret_cast<std::uint32_t*>(got.pixels.data()), got.luma.data(), count,
                                     noise.data(), exposure);
      EXPECT_TRUE(got.pixels == want.pixels);
      EXPECT_EQ(got.luma, want.luma);
    }
  }
}

TEST(BuiltinRowKernels, ShadeLevelsOverEveryLevelAndShade) {
  // Each level is paired with 52 shades, 0 to 255 in steps of 5, so level v with shade 5k sits at
  // index 52v + k.
  std::vector<std::uint8_t> level, shade;
  for (int v = 0; v < 256; ++v)
    for (int s = 0; s < 256; s += 5) level.push_back(static_cast<std::uint8_t>(v)), shade.push_back(static_cast<std::uint8_t>(s));
  // The full 13312 pairs divide evenly by 32; dropping three leaves 415 steps and a tail of 29.
  // The second resize reads the already shortened size, which keeps the arrays equal in length.
  level.resize(level.size() - 3), shade.resize(level.size());  // a tail after the 32-byte steps
  std::vector<std::uint8_t> want(level.size());
  camera::kernels::ShadeLevelsGeneric(level.data(), shade.data(), want.data(), static_cast<int>(want.size()));
  // Level 255 with shade 5 keeps 251/256 of its value: 64005 / 256 truncates to 250.
  EXPECT_EQ(want[255 * 52 + 1], 255 * 251 / 256) << "white under a light shade";
  EXPECT_EQ(want[200 * 52], 200) << "no shade";
  // Placed after the generic checks so that they run on any machine.
  if (!camera::kernels::HasAvx2()) GTEST_SKIP() << "no AVX2 here: only the generic version runs";
  std::vector<std::uint8_t> got(level.size());
  camera::kernels::ShadeLevelsAvx2(level.data(), shade.data(), got.data(), static_cast<int>(got.size()));
  EXPECT_EQ(got, want);
}

}  // namespace
