/*
 * Generates rounded rectangles, glows and gradients and reads single pixels back from them. The
 * first three tests probe places where the answer is plain, such as corners, edges and centres.
 * The last compares every pixel of a radial gradient with a floating-point calculation made on the
 * spot.
 */
#include "platform/render/shape_textures.h"

#include <gtest/gtest.h>

#include <utility>

#include <cmath>

#include <algorithm>

namespace {

using host::Color32;

TEST(ShapeTexturesTest, RoundedRectHasClearCornersFilledMiddleAndItsBorder) {
  const Color32 fill{10, 20, 30}, border{0x35, 0xE0, 0xFF};
  const auto t = render::RoundedRectTexture(100, 60, 20, {fill, border, 4});
  ASSERT_EQ(t->Width(), 100);
  ASSERT_EQ(t->Height(), 60);
  // The corner pixel's centre is about 27.6 px from the arc's centre at (20, 20), beyond the
  // radius of 20, so it stays clear.
  EXPECT_EQ(t->GetPixel(0, 0).a, 0);
  EXPECT_EQ(t->GetPixel(99, 59).a, 0);
  EXPECT_EQ(t->GetPixel(50, 30), fill);
  EXPECT_EQ(t->GetPixel(50, 1), border);  // on the straight top edge, inside the border
  EXPECT_EQ(t->GetPixel(1, 30), border);
  // The same arguments share one picture.
  EXPECT_EQ(render::RoundedRectTexture(100, 60, 20, {fill, border, 4}), t);
}

TEST(ShapeTexturesTest, OnlyTheChosenCornersAreRounded) {
  render::ShapeStyle top;
  top.corners = 0b0011;  // top-left and top-right
  const auto t = render::RoundedRectTexture(80, 80, 30, top);
  EXPECT_EQ(t->GetPixel(0, 0).a, 0);
  EXPECT_EQ(t->GetPixel(79, 0).a, 0);
  EXPECT_EQ(t->GetPixel(0, 79).a, 255);
  EXPECT_EQ(t->GetPixel(79, 79).a, 255);
}

TEST(ShapeTexturesTest, GlowFadesOutsideTheShapeAndGradientsRunEndToEnd) {
  const auto glow = render::GlowTexture(40, 40, 20, 24, {0x35, 0xE0, 0xFF, 51});
  ASSERT_EQ(glow->Width(), 40 + 2 * 24);
  // The 24 px margin puts the shape at 24..63 on both axes, so (44, 44) is inside it and x = 16
  // lies 8 px out, partway through the fade.
  EXPECT_EQ(glow->GetPixel(44, 44).a, 51);
  EXPECT_EQ(glow->GetPixel(0, 44).a, 0);
  EXPECT_GT(glow->GetPixel(16, 44).a, 0);
  EXPECT_LT(glow->GetPixel(16, 44).a, 51);

  const auto v = render::VerticalGradientTexture(4, 11, {0, 0, 0}, {200, 100, 0});
  EXPECT_EQ(v->GetPixel(0, 0), (Color32{0, 0, 0}));
  EXPECT_EQ(v->GetPixel(3, 10), (Color32{200, 100, 0}));
  // Row 5 of rows 0..10 is exactly halfway, hence half of each end colour.
  EXPECT_EQ(v->GetPixel(2, 5), (Color32{100, 50, 0}));

  const auto r = render::RadialGradientTexture(101, 101, {255, 255, 255}, {0, 0, 0});
  EXPECT_GT(r->GetPixel(50, 50).r, 250);
  EXPECT_LT(r->GetPixel(0, 0).r, 5);
}

TEST(ShapeTexturesTest, RadialGradientIsWithinALevelOfTheExactDistanceEverywhere) {
  const Color32 inner{0x12, 0x60, 0xC8, 255}, outer{0x05, 0x0B, 0x14, 40};
  for (const auto& [w, h] : {std::pair{101, 57}, std::pair{64, 64}, std::pair{1, 9}, std::pair{300, 2}}) {
    const auto t = render::RadialGradientTexture(w, h, inner, outer);
    // The outer colour belongs to the picture's very corner, so a corner pixel's centre falls just
    // short of it.
    const float cx = w * 0.5f, cy = h * 0.5f, far = std::hypot(cx, cy);
    int worst = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const float f = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / far;
        const Color32 got = t->GetPixel(x, y);
        auto off = [f](std::uint8_t a, std::uint8_t b, std::uint8_t v) {
          // Rounds the error to the nearest level, so the limit of 1 below admits anything under
          // 1.5.
          return static_cast<int>(std::fabs(a + (b - a) * f - v) + 0.5f);
        };
        worst = std::max({worst, off(inner.r, outer.r, got.r), off(inner.g, outer.g, got.g),
                          off(inner.b, outer.b, got.b), off(inner.a, outer.a, got.a)});
      }
    EXPECT_LE(worst, 1) << w << " x " << h;
  }
}

}  // namespace
