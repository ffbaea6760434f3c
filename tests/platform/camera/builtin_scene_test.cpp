#include "platform/camera/builtin_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/camera/sprite_kernels.h"
#include "platform/camera/wall_kernels.h"

namespace {

using camera::kernels::CompositeFn;

// A premultiplied sprite: a transparent ring, a ragged soft shape, texels whose colour never
// passes their alpha.
std::vector<std::uint32_t> Sprite(int w, int h, std::mt19937& rng) {
  std::vector<std::uint32_t> t(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) + camera::kernels::kReadPast, 0);
  for (int y = 2; y < h - 2; ++y)
    for (int x = 2; x < w - 2; ++x) {
      if (rng() % 5 == 0) continue;  // holes between covered texels
      const std::uint32_t a = rng() % 4 == 0 ? 255 : rng() % 256;
      const std::uint32_t r = a ? rng() % (a + 1) : 0, g = a ? rng() % (a + 1) : 0, b = a ? rng() % (a + 1) : 0;
      t[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] = r | g << 8 | b << 16 | a << 24;
    }
  return t;
}

TEST(SpriteKernels, EveryVersionLaysTheSpriteOverTheRowAsTheGenericOne) {
  if (!camera::kernels::HasAvx2()) GTEST_SKIP() << "no AVX2 here: only the generic version runs";
  std::mt19937 rng(7);
  constexpr int kW = 120, kH = 60;
  const std::vector<std::uint32_t> sprite = Sprite(kW, kH, rng);
  struct Case {
    const char* what;
    double dx, dy;
  };
  // Near the identity (the camera's sway: one, two or three sprite rows a block), shrinking and
  // steep (the gathers), backwards down the rows.
  const Case cases[] = {{"level", 1.0, 0.0},      {"sway down", 0.998, 0.075}, {"sway up", 1.02, -0.075},
                        {"row every step", 0.9, 0.3}, {"shrinking", 2.5, 0.01}, {"steep", 0.2, 0.9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int start = 0; start < 40; ++start) {
      const double x = 2.0 + 0.37 * start, y = c.dy < 0 ? kH - 4.0 - 0.13 * start : 2.0 + 0.11 * start;
      // As many pixels as keep every tap inside the sprite, tails of every length included.
      int count = 0;
      while (count < 100) {
        const double nx = x + c.dx * count, ny = y + c.dy * count;
        if (nx < 0 || ny < 0 || nx > kW - 1.01 || ny > kH - 1.01) break;
        ++count;
      }
      count -= start % 8;
      if (count <= 0) continue;
      std::vector<std::uint32_t> row(static_cast<std::size_t>(count));
      for (auto& p : row) p = rng() | 0xff000000u;
      std::vector<std::uint32_t> want = row, got = row;
      const auto fx = static_cast<std::int32_t>(x * 65536), fy = static_cast<std::int32_t>(y * 65536);
      const auto sx = static_cast<std::int32_t>(c.dx * 65536), sy = static_cast<std::int32_t>(c.dy * 65536);
      camera::kernels::CompositeBilinearGeneric(want.data(), count, sprite.data(), kW, fx, fy, sx, sy);
      camera::kernels::CompositeBilinearAvx2(got.data(), count, sprite.data(), kW, fx, fy, sx, sy);
      ASSERT_EQ(got, want) << "start " << start << ", " << count << " pixels";
    }
  }
}

// The noise as one line of arithmetic a channel.
void NoiseReference(std::uint32_t* p, int count, int gain, const std::int8_t* luma, const std::int8_t* chroma) {
  for (int i = 0; i < count; ++i) {
    auto* b = reinterpret_cast<std::uint8_t*>(p + i);
    const int n = luma[i], c = chroma[i];
    b[0] = static_cast<std::uint8_t>(std::clamp((b[0] * gain >> 8) + n + c, 0, 255));
    b[1] = static_cast<std::uint8_t>(std::clamp((b[1] * gain >> 8) + n, 0, 255));
    b[2] = static_cast<std::uint8_t>(std::clamp((b[2] * gain >> 8) + n - c, 0, 255));
    b[3] = 255;
  }
}

TEST(SpriteKernels, WallNoiseAndShadowKeepTheirArithmeticAndClampAtBothEnds) {
  std::mt19937 rng(11);
  constexpr int kCount = 1284;  // eight-pixel steps and a four-pixel tail
  std::vector<std::int8_t> luma(kCount), chroma(kCount);
  for (auto& v : luma) v = static_cast<std::int8_t>(static_cast<int>(rng() % 25) - 12);
  for (auto& v : chroma) v = static_cast<std::int8_t>(static_cast<int>(rng() % 9) - 4);
  std::vector<std::uint32_t> pixels(kCount);
  for (std::size_t i = 0; i < pixels.size(); ++i)  // the ends of the range, where clamping shows
    pixels[i] = i % 3 == 0 ? 0xff000000u | (rng() % 2 ? 0x00ffffffu : 0x00020302u) : rng() | 0xff000000u;
  for (const int gain : {253, 256, 259}) {
    std::vector<std::uint32_t> want = pixels;
    NoiseReference(want.data(), kCount, gain, luma.data(), chroma.data());
    std::vector<std::uint32_t> sse2 = pixels;
    camera::kernels::AddNoiseSse2(sse2.data(), kCount, gain, luma.data(), chroma.data());
    EXPECT_EQ(sse2, want) << "gain " << gain;
    if (camera::kernels::HasAvx2()) {
      std::vector<std::uint32_t> avx2 = pixels;
      camera::kernels::AddNoiseAvx2(avx2.data(), kCount, gain, luma.data(), chroma.data());
      EXPECT_EQ(avx2, want) << "gain " << gain;
    }
  }

  // The wall's tint, every level, and a tail.
  std::vector<std::uint8_t> levels(kCount);
  for (std::size_t i = 0; i < levels.size(); ++i) levels[i] = static_cast<std::uint8_t>(i);
  std::vector<std::uint32_t> wall(kCount);
  camera::kernels::ExpandWallGeneric(levels.data(), wall.data(), kCount);
  EXPECT_EQ(wall[0], 0xff000000u);
  EXPECT_EQ(wall[255], 0xffebf6fcu);  // 255 times 236, 247 and 253 / 256, rounded
  if (camera::kernels::HasAvx2()) {
    std::vector<std::uint32_t> avx2(kCount);
    camera::kernels::ExpandWallAvx2(levels.data(), avx2.data(), kCount);
    EXPECT_EQ(avx2, wall);
  }

  std::vector<std::uint16_t> keep(kCount);
  for (std::size_t i = 0; i < keep.size(); ++i) keep[i] = static_cast<std::uint16_t>(i % 7 == 0 ? 256 : 177 + rng() % 80);
  for (const int count : {kCount, 7, 1}) {
    std::vector<std::uint32_t> got = pixels;
    camera::kernels::Darken(got.data(), keep.data(), count);
    for (int i = 0; i < kCount; ++i) {
      const std::uint32_t p = pixels[static_cast<std::size_t>(i)], k = keep[static_cast<std::size_t>(i)];
      std::uint32_t want = p;
      if (i < count) {
        want = 0xff000000u;
        for (int ch = 0; ch < 3; ++ch) want |= ((p >> (8 * ch) & 255) * k >> 8) << (8 * ch);
      }
      ASSERT_EQ(got[static_cast<std::size_t>(i)], want) << i << " of " << count;
    }
  }
}

// The scene: the same time and frame give the same picture, the picture moves and the noise
// changes from frame to frame, it is opaque, and the hand is there.
TEST(BuiltinScene, IsRepeatableAndLive) {
  const auto scene = camera::BuiltinScene::Shared();
  camera::Frame a, b, c, d;
  scene->Render(1.25, 40, a);
  scene->Render(1.25, 40, b);
  scene->Render(1.25, 41, c);  // only the noise differs
  scene->Render(2.5, 40, d);   // the hand has swayed
  ASSERT_EQ(a.width, camera::BuiltinScene::kWidth);
  ASSERT_EQ(a.height, camera::BuiltinScene::kHeight);
  EXPECT_TRUE(a.pixels == b.pixels);
  auto difference = [](const camera::Frame& x, const camera::Frame& y) {
    double sum = 0;
    for (std::size_t i = 0; i < x.pixels.size(); ++i) sum += std::abs(x.pixels[i].g - y.pixels[i].g);
    return sum / static_cast<double>(x.pixels.size());
  };
  const double noise = difference(a, c), motion = difference(a, d);
  EXPECT_GT(noise, 1.0);
  EXPECT_LT(noise, 8.0);
  EXPECT_GT(motion, noise + 1.0) << "the hand and the shake move the picture";
  EXPECT_TRUE(a.opaque);
  EXPECT_TRUE(std::all_of(a.pixels.begin(), a.pixels.end(), [](host::Color32 p) { return p.a == 255; }));
  // Its luminance plane, made a row at a time, is the whole frame's.
  camera::Frame whole = a;
  camera::FillLuminance(whole);
  EXPECT_TRUE(whole.luma == a.luma);
  // The skin is redder than the pale wall: count the pixels that look like it.
  const auto skin = std::count_if(a.pixels.begin(), a.pixels.end(), [](host::Color32 p) { return p.r > p.b + 40; });
  EXPECT_GT(skin, static_cast<long>(a.pixels.size() / 10));
}

// The tinted wall: the classic tint gives the classic wall, every version the generic's bytes.
TEST(SpriteKernels, TintedWallMatchesTheClassicWallAndEveryVersionAgrees) {
  std::vector<std::uint8_t> levels(1283);
  for (std::size_t i = 0; i < levels.size(); ++i) levels[i] = static_cast<std::uint8_t>(i * 7);
  std::vector<std::uint32_t> classic(levels.size()), tinted(levels.size());
  camera::kernels::ExpandWallGeneric(levels.data(), classic.data(), static_cast<int>(levels.size()));
  camera::kernels::ExpandTintedGeneric(levels.data(), tinted.data(), static_cast<int>(levels.size()), {253, 247, 236});
  EXPECT_EQ(tinted, classic);
  if (!camera::kernels::HasAvx2()) GTEST_SKIP() << "no AVX2 here: only the generic version runs";
  for (const std::array<std::uint16_t, 3> tint : {std::array<std::uint16_t, 3>{256, 256, 256}, {0, 128, 255}, {215, 233, 256}}) {
    std::vector<std::uint32_t> want(levels.size()), got(levels.size());
    camera::kernels::ExpandTintedGeneric(levels.data(), want.data(), static_cast<int>(levels.size()), tint);
    camera::kernels::ExpandTintedAvx2(levels.data(), got.data(), static_cast<int>(levels.size()), tint);
    EXPECT_EQ(got, want) << tint[0] << " " << tint[1] << " " << tint[2];
  }
}

// The pose a frame carries is where the hand was drawn: the palm and each visible finger a
// little short of its tip are skin, a little past the tip is wall again. Skin is told from the
// wall by redness against the same look drawn without its hand, averaged over a small patch.
TEST(BuiltinScene, PoseIsWhereTheHandIsDrawn) {
  for (const std::uint32_t seed : {0u, 3u, 4u, 9u}) {
    SCOPED_TRACE(seed);
    camera::BuiltinLook look = camera::BuiltinLook::FromSeed(seed);
    const camera::BuiltinScene scene(look);
    look.hand = false;
    const camera::BuiltinScene wall(look);
    camera::Frame a, b;
    scene.Render(1.7, 3, a);
    wall.Render(1.7, 3, b);
    ASSERT_TRUE(a.pose.present);
    EXPECT_FALSE(b.pose.present);
    auto redness = [](const camera::Frame& f, float x, float y) {
      double sum = 0;
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
          const int px = std::clamp(static_cast<int>(x) + dx, 0, f.width - 1), py = std::clamp(static_cast<int>(y) + dy, 0, f.height - 1);
          const host::Color32 c = f.pixels[static_cast<std::size_t>(py) * static_cast<std::size_t>(f.width) + static_cast<std::size_t>(px)];
          sum += (c.r - c.b) / (c.r + c.g + c.b + 1.0);
        }
      return sum / 25;
    };
    auto skin = [&](float x, float y) { return redness(a, x, y) - redness(b, x, y) > 0.05; };
    EXPECT_TRUE(skin(a.pose.palm.x, a.pose.palm.y));
    for (const camera::HandPose::Finger& f : a.pose.fingers) {
      if (!f.visible) continue;
      const float dx = f.tip.x - f.base.x, dy = f.tip.y - f.base.y, len = std::hypot(dx, dy);
      EXPECT_TRUE(skin(f.tip.x - dx / len * 30, f.tip.y - dy / len * 30)) << "short of the tip " << f.tip.x << ", " << f.tip.y;
      EXPECT_FALSE(skin(f.tip.x + dx / len * 12, f.tip.y + dy / len * 12)) << "past the tip " << f.tip.x << ", " << f.tip.y;
    }
  }
}

}  // namespace
