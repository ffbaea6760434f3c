/*
 * Checks the colour effects one at a time against values worked out by hand, then the compiled
 * EffectChain and the table kernel. The single effects run in float through ApplySequentially,
 * which also gives the reference that the chain is measured against. A colour goes from packed
 * pixel to float and back to 8 bits, so single effects are allowed to be off by 1 in a channel and
 * compiled chains by 6. The last test leaves the effects at their defaults and checks only the
 * range and order of the channels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/render/dark_color_effect.h"
#include "platform/render/effect_chain.h"
#include "platform/render/effect_kernels.h"
#include "platform/render/electric_gradient_effect.h"
#include "platform/render/grayscale_effect.h"
#include "platform/render/pixel.h"

namespace {

using render::Rgb;

struct ColourCase {
  const char* name;
  host::Color32 in;
  host::Color32 out;
};

// Runs one effect over one colour with no chain compiled, so no luminance table is involved.
// ApplySequentially takes a list, hence the array of one.
host::Color32 Through(const render::ImageEffect& e, host::Color32 c) {
  const render::ImageEffect* one[] = {&e};
  return render::Unpack(render::ToPixel(render::ApplySequentially(one, render::ToRgb(render::Pack(c)))));
}

// Alpha is not compared, so the cases need not state it.
void ExpectNear(host::Color32 got, host::Color32 want, int tolerance, const char* what) {
  EXPECT_NEAR(got.r, want.r, tolerance) << what;
  EXPECT_NEAR(got.g, want.g, tolerance) << what;
  EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

TEST(GrayscaleEffect, FadeMixesTowardsLuminance) {
  // Luminance 0.299 R + 0.587 G + 0.114 B; fade 0.5 lands half way.
  struct Case { float fade; host::Color32 in, out; };
  // Red has luminance 0.299 * 255 = 76.2. At fade 0.5 its red channel is (255 + 76.2) / 2 = 165.6
  // and the other two are 76.2 / 2 = 38.1. A fade of 2 acts as 1, and -1 acts as 0.
  const Case cases[] = {
      {0.0f, {255, 0, 0}, {255, 0, 0}},     {0.5f, {255, 0, 0}, {166, 38, 38}},
      {1.0f, {255, 0, 0}, {76, 76, 76}},    {1.0f, {0, 255, 0}, {150, 150, 150}},
      {1.0f, {0, 0, 255}, {29, 29, 29}},    {0.5f, {0, 0, 255}, {15, 15, 142}},
      {1.0f, {200, 200, 200}, {200, 200, 200}}, {0.0f, {10, 20, 30}, {10, 20, 30}},
      {2.0f, {255, 0, 0}, {76, 76, 76}},    {-1.0f, {255, 0, 0}, {255, 0, 0}},  // clamped
  };
  for (const Case& c : cases) {
    CamFX_Colors_GrayScale g;
    g.fade = c.fade;
    ExpectNear(Through(g, c.in), c.out, 1, ("fade " + std::to_string(c.fade)).c_str());
  }
}

TEST(ElectricGradientEffect, MapsLuminanceThroughTheRamp) {
  CamFX_Colors_ElectricGradient e;
  e.ramp = render::ColorRamp{{0.0f, {0, 0, 0.2f}}, {0.5f, {0, 0.5f, 1}}, {1.0f, {1, 1, 1}}};
  // Values between two stops are mixed linearly. Grey 64 has luminance 0.251, which is 0.502 of
  // the way from the first stop to the middle one: green is 0.502 * 0.5 = 0.251, or 64, and blue
  // is 0.2 + 0.502 * 0.8 = 0.602, or 153.
  const ColourCase cases[] = {
      {"black to the first stop", {0, 0, 0}, {0, 0, 51}},
      {"white to the last stop", {255, 255, 255}, {255, 255, 255}},
      {"mid grey to the middle stop", {128, 128, 128}, {0, 128, 255}},
      {"quarter grey half way between", {64, 64, 64}, {0, 64, 153}},
      {"colour goes by its luminance (green 0.587)", {0, 255, 0}, {45, 150, 255}},
  };
  for (const ColourCase& c : cases) ExpectNear(Through(e, c.in), c.out, 1, c.name);

  e.strength = 0.5f;  // half ramp, half input
  ExpectNear(Through(e, {255, 255, 255}), {255, 255, 255}, 1, "white stays");
  ExpectNear(Through(e, {0, 0, 0}), {0, 0, 26}, 1, "black half way to the first stop");
  // Luminance 0.299 gives the ramp colour (0, 76, 173); the mean of that and (255, 0, 0) is
  // (127.5, 38, 86.5).
  ExpectNear(Through(e, {255, 0, 0}), {128, 38, 86}, 1, "red mixed with the ramp at 0.299");
}

TEST(DarkColorEffect, InvertsLightnessKeepingHueThenDarkens) {
  CamFX_Colors_DarkColor d;
  d.darkness = 1.0f;  // the inversion alone first
  // The shift is 1 - 2 * luminance, added to each channel and then clamped. For (0, 20, 60) the
  // luminance is 18.6 of 255, so the shift is 255 - 37.2 = 217.8; blue would reach 277.8 and is
  // held at 255.
  const ColourCase inversion[] = {
      {"white to black", {255, 255, 255}, {0, 0, 0}},
      {"black to white", {0, 0, 0}, {255, 255, 255}},
      {"mid grey stays", {128, 128, 128}, {127, 127, 127}},
      // blue: luminance 0.114, every channel moves up by 0.772, hue kept (blue the largest)
      {"blue to light blue", {0, 0, 255}, {197, 197, 255}},
      {"dark blue to pale blue", {0, 20, 60}, {217, 237, 255}},
  };
  for (const ColourCase& c : inversion) ExpectNear(Through(d, c.in), c.out, 1, c.name);

  d.darkness = 2.0f;  // then each channel squared
  ExpectNear(Through(d, {128, 128, 128}), {63, 63, 63}, 1, "grey squared");
  ExpectNear(Through(d, {0, 0, 255}), {152, 152, 255}, 1, "blue squared");
  d.strength = 0.5f;
  ExpectNear(Through(d, {255, 255, 255}), {128, 128, 128}, 1, "half way from white to black");

  // The same object goes through all the steps, so strength has to be put back to 1 before the
  // darkening is looked at by itself.
  d.strength = 1;
  d.invert = 0;  // darken only: no negative
  ExpectNear(Through(d, {128, 128, 128}), {64, 64, 64}, 1, "grey squared, not inverted");
  ExpectNear(Through(d, {255, 255, 255}), {255, 255, 255}, 1, "white stays white");
  d.invert = 0.5f;  // half the shift: white lands on mid grey, then squared
  ExpectNear(Through(d, {255, 255, 255}), {64, 64, 64}, 1, "white half inverted");
}

// The fused pass against each effect applied in turn in float. The table is indexed by the
// 8-bit luminance, so the result may differ where the chain is steep: bounded by the chain's
// slope times half a luminance step.
TEST(EffectChain, FusedPassMatchesTheEffectsInTurn) {
  CamFX_Colors_GrayScale gray;
  CamFX_Colors_ElectricGradient gradient;
  CamFX_Colors_DarkColor dark;
  CamFX_Colors_GrayScale halfGray;
  halfGray.fade = 0.5f;
  CamFX_Colors_DarkColor darkenOnly;
  darkenOnly.invert = 0;
  darkenOnly.darkness = 2.4f;
  CamFX_Colors_ElectricGradient halfGradient;
  halfGradient.strength = 0.5f;
  struct Chain {
    const char* name;
    std::vector<const render::ImageEffect*> effects;
    // The expected IsTableOnly. It is true in the rows that start with the full gray or gradient
    // effect, after which only the input's luminance matters, and false in those that start with a
    // dark or half gray effect, where colours of equal luminance can still end up different.
    bool tableOnly;
  };
  const Chain chains[] = {
      {"gray, gradient, dark", {&gray, &gradient, &dark}, true},
      {"gray alone", {&gray}, true},
      {"gradient, dark", {&gradient, &dark}, true},
      {"dark alone (no table)", {&dark}, false},
      {"half gray then gradient and dark", {&halfGray, &gradient, &dark}, false},
      {"dark then half gradient (no table)", {&dark, &halfGradient}, false},
      {"half gray, half gradient, gray", {&halfGray, &halfGradient, &gray}, false},
      {"darken only, then gray and gradient", {&darkenOnly, &gray, &gradient}, false},
      {"half gray then darken only", {&halfGray, &darkenOnly}, false},
  };
  for (const Chain& c : chains) {
    render::EffectChain chain;
    chain.Compile(c.effects);
    EXPECT_EQ(chain.IsTableOnly(), c.tableOnly) << c.name;
    int worst = 0;
    // The three steps divide 255, so both 0 and 255 are tried in each channel: 16 * 18 * 6 = 1728
    // colours a chain.
    for (int r = 0; r < 256; r += 17)
      for (int g = 0; g < 256; g += 15)
        for (int b = 0; b < 256; b += 51) {
          const std::uint32_t in = render::Pack({static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                                 static_cast<std::uint8_t>(b), 255});
          const host::Color32 want = render::Unpack(render::ToPixel(render::ApplySequentially(c.effects, render::ToRgb(in))));
          // Apply overwrites its pixels, so each colour gets a buffer of its own and `in` stays as
          // it was.
          std::uint32_t px[1] = {in};
          chain.Apply(px, 1);
          const host::Color32 got = render::Unpack(px[0]);
          worst = std::max({worst, std::abs(got.r - want.r), std::abs(got.g - want.g), std::abs(got.b - want.b)});
          EXPECT_EQ(got.a, 255) << c.name;
        }
    EXPECT_LE(worst, 6) << c.name;
  }
}

TEST(EffectChain, OrderMattersAndEmptyChainLeavesPixels) {
  CamFX_Colors_ElectricGradient gradient;
  CamFX_Colors_DarkColor dark;
  const render::ImageEffect* forward[] = {&gradient, &dark};
  const render::ImageEffect* backward[] = {&dark, &gradient};
  render::EffectChain a, b, none;
  a.Compile(forward);
  b.Compile(backward);
  none.Compile(std::span<const render::ImageEffect* const>{});
  const std::uint32_t bright = render::Pack({230, 230, 230, 255});
  // Gradient then dark: a bright input is inverted to a dark result; the other way round the
  // inverted (dark) value goes through the ramp's dark end.
  EXPECT_LT(render::Luma8(a.ApplyOne(bright)), 60u);
  EXPECT_LT(render::Luma8(b.ApplyOne(bright)), 60u);
  // Both results are under 60, so the limits above would hold even if the order were ignored. This
  // line is what tells the two chains apart for the bright input.
  EXPECT_NE(a.ApplyOne(bright), b.ApplyOne(bright));
  const std::uint32_t dim = render::Pack({40, 40, 40, 255});
  EXPECT_GT(render::Luma8(a.ApplyOne(dim)), 180u);
  EXPECT_LT(render::Luma8(b.ApplyOne(dim)), render::Luma8(a.ApplyOne(dim)));
  EXPECT_TRUE(none.Empty());
  std::uint32_t px[2] = {bright, dim};
  none.Apply(px, 2);
  EXPECT_EQ(px[0], bright);
  EXPECT_EQ(px[1], dim);
}

TEST(EffectKernels, DispatchedVersionMapsThroughTheTableAndKeepsAlpha) {
  std::vector<std::uint32_t> table(256);
  // The low byte, 255 - i, differs in each entry, so a wrong index shows up. The top byte stays 0
  // so that the comparison below can leave alpha out. Entry 100 has the bytes 155, 50 and 700 &
  // 255 = 188, lowest first.
  for (std::uint32_t i = 0; i < 256; ++i) table[i] = (255 - i) | (i / 2) << 8 | (i * 7 & 255) << 16;
  // The fixed seed gives the same pixels in each run, so a failure can be repeated.
  std::mt19937 rng(7);
  // The counts lie on both sides of 8 and well beyond it, so a version that works in blocks also
  // has to get the leftover pixels right. With 0 the vector is empty and its data() may be null.
  for (std::size_t count : {0u, 1u, 7u, 8u, 9u, 31u, 1000u}) {
    std::vector<std::uint32_t> a(count);
    for (auto& p : a) p = static_cast<std::uint32_t>(rng());
    const std::vector<std::uint32_t> original = a;
    render::kernels::MapLuminance(a.data(), count, table.data());
    for (std::size_t i = 0; i < count; ++i) {
      EXPECT_EQ(a[i] >> 24, original[i] >> 24);
      // The message names the kernel version in use, as the choice is made at run time.
      EXPECT_EQ(a[i] & 0xffffffu, table[render::Luma8(original[i])]) << render::kernels::MapLuminanceVersion();
    }
  }
}

TEST(EffectDefaults, GreyPictureGetsTheXrayLook) {
  // No setting is changed here, so a new default in one of the three effects can break the limits
  // below even when the chain itself works as before.
  CamFX_Colors_GrayScale gray;
  CamFX_Colors_ElectricGradient gradient;
  CamFX_Colors_DarkColor dark;
  const render::ImageEffect* chain[] = {&gray, &gradient, &dark};
  render::EffectChain c;
  c.Compile(chain);
  // A bright wall becomes a near-black blue ground; dark dense parts glow cyan-white; the
  // flesh between them is a clear blue.
  const host::Color32 ground = render::Unpack(c.ApplyOne(render::Pack({235, 235, 235, 255})));
  EXPECT_LT(render::Luma8(render::Pack(ground)), 30u);
  EXPECT_GE(ground.b, ground.g);
  EXPECT_GT(ground.b, ground.r);
  const host::Color32 bone = render::Unpack(c.ApplyOne(render::Pack({40, 40, 40, 255})));
  EXPECT_GT(bone.r, 190);
  EXPECT_GT(bone.g, 210);
  EXPECT_GE(bone.b, bone.g);
  // Mid grey must keep the strict order red, green, blue from lowest to highest, which is what
  // makes it read as blue and not as grey or cyan.
  const host::Color32 flesh = render::Unpack(c.ApplyOne(render::Pack({128, 128, 128, 255})));
  EXPECT_GT(flesh.b, 200);
  EXPECT_LT(flesh.r, flesh.g);
  EXPECT_LT(flesh.g, flesh.b);
}

}  // namespace
