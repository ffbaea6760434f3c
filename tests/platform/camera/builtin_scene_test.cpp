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

// The tinted wall: every level, a tail after the 16-pixel steps, every version the generic's bytes.
TEST(SpriteKernels, TintedWallRoundsEachChannelAndEveryVersionAgrees) {
  std::vector<std::uint8_t> levels(1283);
  for (std::size_t i = 0; i < levels.size(); ++i) levels[i] = static_cast<std::uint8_t>(i * 7);
  std::vector<std::uint32_t> classic(levels.size());
  camera::kernels::ExpandTintedGeneric(levels.data(), classic.data(), static_cast<int>(levels.size()), {253, 247, 236});
  EXPECT_EQ(classic[0], 0xff000000u);
  EXPECT_EQ(classic[73], 0xffebf6fcu);  // 255 times 236, 247 and 253 / 256, rounded
  if (!camera::kernels::HasAvx2()) GTEST_SKIP() << "no AVX2 here: only the generic version runs";
  for (const std::array<std::uint16_t, 3> tint :
       {std::array<std::uint16_t, 3>{256, 256, 256}, {0, 128, 255}, {215, 233, 256}, {253, 247, 236}}) {
    std::vector<std::uint32_t> want(levels.size()), got(levels.size());
    camera::kernels::ExpandTintedGeneric(levels.data(), want.data(), static_cast<int>(levels.size()), tint);
    camera::kernels::ExpandTintedAvx2(levels.data(), got.data(), static_cast<int>(levels.size()), tint);
    EXPECT_EQ(got, want) << tint[0] << " " << tint[1] << " " << tint[2];
  }
}

// The pose a frame carries is where the hand was drawn, at moments that lean and move it each
// way: the palm and each visible finger a little short of its tip are skin, a little past the tip
// is wall again. Skin is told from the wall by redness against the same look drawn without its
// hand, averaged over a small patch.
TEST(BuiltinScene, PoseIsWhereTheHandIsDrawn) {
  struct Case {
    std::uint32_t seed;
    double seconds;
  };
  for (const Case moment : {Case{0, 1.7}, {0, 0.5}, {0, 2.6}, {3, 1.7}, {4, 3.3}, {9, 1.0}}) {
    SCOPED_TRACE(testing::Message() << "seed " << moment.seed << " at " << moment.seconds << " s");
    camera::BuiltinLook look = camera::BuiltinLook::FromSeed(moment.seed);
    const camera::BuiltinScene scene(look);
    look.hand = false;
    const camera::BuiltinScene wall(look);
    camera::Frame a, b;
    scene.Render(moment.seconds, 3, a);
    wall.Render(moment.seconds, 3, b);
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
