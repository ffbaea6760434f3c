/*
 * Builds rounded rectangles, glows and gradients, then reads back single pixels whose values
 * follow from the arguments. Colours are compared exactly where a pixel is plain fill, border or a
 * gradient step, and only by bounds where a soft falloff makes the value approximate.
 */
#include "platform/render/shape_textures.h"

#include <gtest/gtest.h>

namespace {

using host::Color32;

TEST(ShapeTexturesTest, RoundedRectHasClearCornersFilledMiddleAndItsBorder) {
  const Color32 fill{10, 20, 30}, border{0x35, 0xE0, 0xFF};
  const auto t = render::RoundedRectTexture(100, 60, 20, {fill, border, 4});
  ASSERT_EQ(t->Width(), 100);
  ASSERT_EQ(t->Height(), 60);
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
  // Bit 0 is top-left and bit 1 is top-right; the two cleared bits leave the bottom corners
  // square, hence opaque.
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
  // The 24 px margin puts the 40 px shape at 24..63, so 44 is inside at full alpha, while 16 lies
  // in the fading margin.
  EXPECT_EQ(glow->GetPixel(44, 44).a, 51);
  EXPECT_EQ(glow->GetPixel(0, 44).a, 0);
  EXPECT_GT(glow->GetPixel(16, 44).a, 0);
  EXPECT_LT(glow->GetPixel(16, 44).a, 51);

  const auto v = render::VerticalGradientTexture(4, 11, {0, 0, 0}, {200, 100, 0});
  EXPECT_EQ(v->GetPixel(0, 0), (Color32{0, 0, 0}));
  EXPECT_EQ(v->GetPixel(3, 10), (Color32{200, 100, 0}));
  // Row 5 of 0..10 is exactly halfway, giving 200 * 5 / 10 = 100.
  EXPECT_EQ(v->GetPixel(2, 5), (Color32{100, 50, 0}));

  const auto r = render::RadialGradientTexture(101, 101, {255, 255, 255}, {0, 0, 0});
  EXPECT_GT(r->GetPixel(50, 50).r, 250);
  EXPECT_LT(r->GetPixel(0, 0).r, 5);
}

}  // namespace
