#include <gtest/gtest.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/blend_kernels.h"
#include "platform/render/framebuffer.h"
#include "platform/render/painter.h"
#include "platform/render/quarter_turn.h"
#include "platform/render/texture_cache.h"
#include "platform/ui/texture.h"
#include "tests/platform/render/test_textures.h"

namespace {

using host::Color32;
using render::Quad;

using render_test::kBlack;
using render_test::kBlue;
using render_test::kGreen;
using render_test::kRed;
using render_test::kWhite;
using render_test::Quadrants;

struct PixelCase {
  int x, y;
  Color32 want;
};

void ExpectPixels(const render::Framebuffer& fb, std::initializer_list<PixelCase> cases, int tolerance = 1) {
  for (const PixelCase& c : cases) {
    const Color32 got = fb.GetPixel(c.x, c.y);
    EXPECT_NEAR(got.r, c.want.r, tolerance) << "at " << c.x << "," << c.y;
    EXPECT_NEAR(got.g, c.want.g, tolerance) << "at " << c.x << "," << c.y;
    EXPECT_NEAR(got.b, c.want.b, tolerance) << "at " << c.x << "," << c.y;
    EXPECT_EQ(got.a, 255) << "at " << c.x << "," << c.y;
  }
}

TEST(Painter, TintMultipliesEachChannelAndAlphaBlends) {
  render::Framebuffer fb(16, 16);
  fb.Clear(kBlack);
  render::Painter p(fb);
  auto white = std::make_shared<ui::Texture>(2, 2, kWhite);
  p.DrawTexture(Quad::FromPixelRect(4, 4, 4, 4), white, {0, 0, 1, 1}, {1, 0.5f, 0, 1});
  // Half-transparent blue tint over a red fill: 50 % blue, 50 % red.
  p.FillQuad(Quad::FromPixelRect(10, 0, 6, 6), {1, 0, 0, 1});
  p.DrawTexture(Quad::FromPixelRect(10, 0, 6, 6), white, {0, 0, 1, 1}, {0, 0, 1, 0.5f});
  ExpectPixels(fb, {{4, 4, {255, 128, 0}}, {7, 7, {255, 128, 0}}, {3, 4, kBlack}, {8, 7, kBlack},
                    {4, 8, kBlack}, {12, 3, {128, 0, 128}}, {9, 3, kBlack}});
}

TEST(Painter, TextureAlphaAndImageAlphaCombine) {
  render::Framebuffer fb(8, 8);
  fb.Clear(kWhite);
  render::Painter p(fb);
  auto halfBlack = std::make_shared<ui::Texture>(1, 1, Color32{0, 0, 0, 128});
  p.DrawTexture(Quad::FromPixelRect(0, 0, 4, 8), halfBlack);
  p.DrawTexture(Quad::FromPixelRect(4, 0, 4, 8), halfBlack, {0, 0, 1, 1}, {1, 1, 1, 0.5f});
  ExpectPixels(fb, {{1, 1, {127, 127, 127}}, {5, 1, {191, 191, 191}}});
}

TEST(Painter, RotatedImageViewWithFlippedWindow) {
  render::Framebuffer fb(32, 32);
  fb.Clear(kBlack);
  render::Painter p(fb);
  const auto t = Quadrants();
  // A 16x16 element centred at (16, 16), turned 90 degrees counter-clockwise on screen: its
  // right edge now faces up and its top faces left.
  const Quad turned{{24, 24}, {0, -16}, {-16, 0}};
  p.DrawTexture(turned, t, {0, 1, 1, -1});
  // The window (0, 1, 1, -1) mirrors top and bottom, so the element's upper-left quarter shows
  // the texture's lower-left (blue); the turn puts that quarter at the lower-left of the screen.
  ExpectPixels(fb, {{12, 20, kBlue}, {12, 12, kWhite}, {20, 20, kRed}, {20, 12, kGreen},
                    {6, 16, kBlack}, {26, 16, kBlack}, {16, 6, kBlack}, {16, 26, kBlack}});

  // The same without the mirror, as a check that the window did it.
  fb.Clear(kBlack);
  p.DrawTexture(turned, t);
  ExpectPixels(fb, {{12, 20, kRed}, {12, 12, kGreen}, {20, 20, kBlue}, {20, 12, kWhite}});
}

TEST(Painter, TextureWindowSelectsPartOfTheTexture) {
  render::Framebuffer fb(8, 8);
  fb.Clear(kBlack);
  render::Painter p(fb);
  const auto t = Quadrants();
  p.DrawTexture(Quad::FromPixelRect(0, 0, 8, 8), t, {0.5f, 0, 0.5f, 0.5f});  // lower-right quarter
  ExpectPixels(fb, {{0, 0, kWhite}, {7, 7, kWhite}, {4, 4, kWhite}});
}

TEST(Painter, FilterModeChoosesNearestOrBilinear) {
  render::Framebuffer fb(8, 2);
  render::Painter p(fb);
  auto t = std::make_shared<ui::Texture>(2, 1);
  t->SetPixel(0, 0, kBlack);
  t->SetPixel(1, 0, kWhite);
  t->MarkChanged();
  t->Filter(ui::Texture::FilterMode::Point);
  p.DrawTexture(Quad::FromPixelRect(0, 0, 8, 1), t);
  t->Filter(ui::Texture::FilterMode::Trilinear);  // treated as bilinear
  p.DrawTexture(Quad::FromPixelRect(0, 1, 8, 1), t);
  ExpectPixels(fb, {{3, 0, kBlack}, {4, 0, kWhite}});
  int previous = -1;
  for (int x = 2; x < 6; ++x) {
    const int v = fb.GetPixel(x, 1).r;
    EXPECT_GT(v, previous) << x;
    EXPECT_GT(v, 0) << x;
    EXPECT_LT(v, 255) << x;
    previous = v;
  }
}

TEST(Painter, RotatedFillCoversPixelCentresInsideOnly) {
  render::Framebuffer fb(20, 20);
  fb.Clear(kBlack);
  render::Painter p(fb);
  // A diamond: a 10x10 square turned 45 degrees about (10, 10).
  const float h = 7.0710678f;
  p.FillQuad({{10, 10 + h}, {h, -h}, {-h, -h}}, {0, 1, 0, 1});
  ExpectPixels(fb, {{10, 10, kGreen}, {10, 4, kGreen}, {15, 10, kGreen}, {4, 4, kBlack},
                    {15, 15, kBlack}, {3, 16, kBlack}});
}

TEST(Painter, OffscreenAndDegenerateDrawsDoNothing) {
  render::Framebuffer fb(4, 4);
  fb.Clear(kBlue);
  render::Painter p(fb);
  const auto t = Quadrants();
  p.DrawTexture(Quad::FromPixelRect(10, 10, 4, 4), t);
  p.DrawTexture(Quad::FromPixelRect(0, 0, 4, 4), t, {0, 0, 0, 1});  // empty window
  p.DrawTexture({{0, 0}, {0, 0}, {0, 4}}, t);                        // zero width
  p.FillQuad(Quad::FromPixelRect(0, 0, 4, 4), {1, 0, 0, 0});         // invisible
  ExpectPixels(fb, {{0, 0, kBlue}, {3, 3, kBlue}});
}

}  // namespace

namespace {

TEST(TextureCache, ChangedTexturesAreSampledAfreshAndDeadOnesDropped) {
  render::Framebuffer fb(4, 4);
  render::TextureCache cache;
  auto t = std::make_shared<ui::Texture>(1, 1, Color32{255, 0, 0, 255});
  render::Painter(fb, &cache).DrawTexture(Quad::FromPixelRect(0, 0, 4, 4), t);
  ExpectPixels(fb, {{1, 1, kRed}});
  t->SetPixel(0, 0, {0, 0, 255, 128});  // now with alpha, over the red
  t->MarkChanged();
  render::Painter(fb, &cache).DrawTexture(Quad::FromPixelRect(0, 0, 4, 4), t);
  ExpectPixels(fb, {{1, 1, {127, 0, 128}}});
  t->Resize(2, 1, Color32{0, 255, 0, 255});
  render::Painter(fb, &cache).DrawTexture(Quad::FromPixelRect(0, 0, 4, 4), t);
  ExpectPixels(fb, {{1, 1, kGreen}});
  EXPECT_EQ(cache.Size(), 1u);
  t.reset();
  cache.Prune();
  EXPECT_EQ(cache.Size(), 0u);
}

}  // namespace

namespace {

// Every direction of the quarter turn, on a crop that does not divide into tiles, against the
// rule written out pixel by pixel.
TEST(QuarterTurn, CopiesTheTurnedCropInEveryDirection) {
  const int w = 150, h = 70;
  std::vector<std::uint32_t> source(static_cast<std::size_t>(w) * h);
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint32_t>(i * 2654435761u);
  const int x0 = 5, y0 = 11, cw = 61, ch = 131;  // destination x runs along source y
  for (bool xForward : {false, true})
    for (bool yForward : {false, true}) {
      std::vector<std::uint32_t> out(static_cast<std::size_t>(cw) * ch, 0);
      render::TurnQuarter(reinterpret_cast<const std::uint8_t*>(source.data()), w, h,
                          static_cast<std::size_t>(w) * 4, xForward, yForward, x0, y0, cw, ch, out.data());
      for (int uy = 0; uy < ch; ++uy)
        for (int ux = 0; ux < cw; ++ux) {
          const int tx = yForward ? y0 + uy : w - 1 - (y0 + uy);
          const int ty = xForward ? x0 + ux : h - 1 - (x0 + ux);
          ASSERT_EQ(out[static_cast<std::size_t>(uy) * cw + ux], source[static_cast<std::size_t>(ty) * w + tx])
              << xForward << yForward << " at " << ux << "," << uy;
        }
    }
}

}  // namespace

namespace {

// An upright fill is composited without pixman; its pixels are still the ones pixman's OVER
// makes, over opaque and translucent pixels, for opaque, translucent and nearly clear colours.
TEST(Painter, UprightFillMakesPixmansPixels) {
  const host::Color colours[] = {{1, 0, 0, 1},         {0.1f, 0.5f, 0.9f, 0.85f}, {0.3f, 0.7f, 0.2f, 0.5f},
                                 {1, 1, 1, 0.002f},    {0, 0, 0, 0.37f},          {0.99f, 0.01f, 0.5f, 0.999f}};
  auto channel16 = [](float v) {
    return static_cast<std::uint16_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 65535.0f));
  };
  for (const host::Color& c : colours) {
    render::Framebuffer ours(23, 9);
    std::uint32_t s = 17;
    for (std::size_t i = 0; i < ours.PixelCount(); ++i) ours.Pixels()[i] = s = s * 1664525u + 1013904223u;
    std::vector<std::uint32_t> theirs(ours.Pixels(), ours.Pixels() + ours.PixelCount());
    // pixman's own composite of the same premultiplied colour over the same box.
    const pixman_color_t premultiplied = {channel16(c.r * c.a), channel16(c.g * c.a), channel16(c.b * c.a),
                                          channel16(c.a)};
    pixman_image_t* target = pixman_image_create_bits(PIXMAN_a8b8g8r8, 23, 9, theirs.data(), 23 * 4);
    pixman_image_t* solid = pixman_image_create_solid_fill(&premultiplied);
    pixman_image_composite32(PIXMAN_OP_OVER, solid, nullptr, target, 0, 0, 0, 0, 2, 1, 19, 7);
    pixman_image_unref(solid);
    pixman_image_unref(target);
    render::TextureCache textures;
    render::Painter p(ours, &textures);
    p.FillQuad(Quad::FromPixelRect(2, 1, 19, 7), c);
    EXPECT_EQ(std::vector<std::uint32_t>(ours.Pixels(), ours.Pixels() + ours.PixelCount()), theirs)
        << c.r << " " << c.g << " " << c.b << " " << c.a;
  }
}

}  // namespace

namespace {

// A texture of `width` whose rows are each one colour: a translucent vertical gradient with a
// clear end, as overlays are made.
std::shared_ptr<ui::Texture> RowGradient(int width, int height, ui::Texture::FilterMode filter) {
  auto t = std::make_shared<ui::Texture>(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      t->SetPixel(x, y, {static_cast<std::uint8_t>(0x35 + y * 7), static_cast<std::uint8_t>(0xE0 - y * 3), 0xFF,
                         static_cast<std::uint8_t>(y == 0 ? 0 : std::min(255, y * 23))});
  t->Filter(filter);
  t->MarkChanged();
  return t;
}

// A narrow texture of one-colour rows stretched over a box is drawn as row fills; its pixels are
// those of pixman's own scaled composite, which the same rows in a texture too wide for the
// shortcut still get.
TEST(Painter, StretchedRowGradientMakesPixmansPixels) {
  struct Case {
    const char* what;
    float x, y, w, h;
    float alpha;
    ui::Texture::FilterMode filter;
    render::PixelRect clip;
  };
  const Case cases[] = {
      {"stretched, rows 1:1", 3, 4, 40, 12, 1, ui::Texture::FilterMode::Bilinear, {0, 0, 64, 48}},
      {"moved by a fraction", 3.3f, 4.62f, 40, 12, 1, ui::Texture::FilterMode::Bilinear, {0, 0, 64, 48}},
      {"rows stretched", 0, 2.25f, 64, 41, 1, ui::Texture::FilterMode::Bilinear, {0, 0, 64, 48}},
      {"rows squeezed", 5, 1, 50, 5.5f, 1, ui::Texture::FilterMode::Bilinear, {0, 0, 64, 48}},
      {"faded", 3.3f, 4.62f, 40, 30, 0.6f, ui::Texture::FilterMode::Bilinear, {0, 0, 64, 48}},
      {"point sampled", 1, 0.5f, 60, 30, 1, ui::Texture::FilterMode::Point, {0, 0, 64, 48}},
      {"one strip of it", 3.3f, 2.4f, 40, 40, 0.8f, ui::Texture::FilterMode::Bilinear, {0, 16, 64, 16}},
      {"off the edge", -7, 40.5f, 80, 20, 1, ui::Texture::FilterMode::Bilinear, {0, 0, 64, 48}},
  };
  for (const Case& c : cases) {
    const auto narrow = RowGradient(4, 12, c.filter), wide = RowGradient(24, 12, c.filter);
    render::Framebuffer ours(64, 48), theirs(64, 48);
    std::uint32_t s = 5;
    for (std::size_t i = 0; i < ours.PixelCount(); ++i) ours.Pixels()[i] = theirs.Pixels()[i] = s = s * 1664525u + 1013904223u;
    render::TextureCache textures;
    render::Painter a(ours, &textures), b(theirs, &textures);
    a.SetClip(c.clip);
    b.SetClip(c.clip);
    const host::Color tint{1, 1, 1, c.alpha};
    a.DrawTexture(Quad::FromPixelRect(c.x, c.y, c.w, c.h), narrow, {0, 0, 1, 1}, tint);
    b.DrawTexture(Quad::FromPixelRect(c.x, c.y, c.w, c.h), wide, {0, 0, 1, 1}, tint);
    int off = 0;
    for (std::size_t i = 0; i < ours.PixelCount(); ++i)
      for (int shift = 0; shift < 32; shift += 8) {
        const int d = static_cast<int>((ours.Pixels()[i] >> shift) & 0xff) - static_cast<int>((theirs.Pixels()[i] >> shift) & 0xff);
        EXPECT_LE(std::abs(d), 1) << c.what << " at pixel " << i;
        off += d != 0;
      }
    EXPECT_EQ(off, 0) << c.what;
  }
}

}  // namespace

namespace {

// Random premultiplied pixels with runs of clear and of opaque ones, as panels have.
std::vector<std::uint32_t> PremultipliedNoise(std::size_t n, std::uint32_t seed) {
  std::vector<std::uint32_t> v(n);
  for (std::size_t i = 0; i < n; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const std::uint32_t kind = (i / 9) % 4;  // runs: clear, opaque, translucent, translucent
    const std::uint32_t a = kind == 0 ? 0 : kind == 1 ? 255 : seed >> 24;
    auto ch = [&](int shift) { return (((seed >> shift) & 0xffu) * a) / 255; };
    v[i] = ch(0) | ch(8) << 8 | ch(16) << 16 | a << 24;
  }
  return v;
}

// Laying premultiplied pixels over in place makes pixman's OVER pixels, at every tail length.
TEST(BlendKernels, OverPremultipliedMakesPixmansPixels) {
  for (std::size_t n : {1u, 3u, 4u, 7u, 64u, 101u, 4099u}) {
    const std::vector<std::uint32_t> src = PremultipliedNoise(n, 3 + static_cast<std::uint32_t>(n));
    std::vector<std::uint32_t> ours(n), theirs;
    std::uint32_t s = 99;
    for (auto& p : ours) p = s = s * 1664525u + 1013904223u;
    theirs = ours;
    pixman_image_t* from = pixman_image_create_bits(PIXMAN_a8b8g8r8, static_cast<int>(n), 1,
                                                    const_cast<std::uint32_t*>(src.data()), static_cast<int>(n * 4));
    pixman_image_t* to = pixman_image_create_bits(PIXMAN_a8b8g8r8, static_cast<int>(n), 1, theirs.data(), static_cast<int>(n * 4));
    pixman_image_composite32(PIXMAN_OP_OVER, from, nullptr, to, 0, 0, 0, 0, 0, 0, static_cast<int>(n), 1);
    pixman_image_unref(from);
    pixman_image_unref(to);
    render::kernels::OverPremultiplied(ours.data(), src.data(), n);
    EXPECT_EQ(ours, theirs) << n;
  }
}

// A texture drawn texel for texel is laid over without pixman; the pixels are those of pixman's
// untransformed composite of its view, for translucent and opaque textures, whole or in part,
// in one strip, and where the box leaves the texture (drawn the general way).
TEST(Painter, TexelForTexelDrawMakesPixmansPixels) {
  struct Case {
    const char* what;
    int x, y;
    bool opaque;
    render::PixelRect clip;
  };
  const Case cases[] = {
      {"translucent", 5, 3, false, {0, 0, 64, 48}},   {"opaque", 5, 3, true, {0, 0, 64, 48}},
      {"one strip", 2, 7, false, {0, 16, 64, 16}},    {"cut by the clip", 30, 20, false, {0, 0, 50, 30}},
      {"over the edge", -6, 30, false, {0, 0, 64, 48}},
  };
  for (const Case& c : cases) {
    constexpr int kW = 37, kH = 22;
    auto texture = std::make_shared<ui::Texture>(kW, kH);
    const std::vector<std::uint32_t> noise = PremultipliedNoise(kW * kH, 11);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const std::uint32_t p = noise[static_cast<std::size_t>(y * kW + x)];
        const std::uint8_t a = c.opaque ? 255 : static_cast<std::uint8_t>(p >> 24);
        texture->SetPixel(x, y, {static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 8),
                                 static_cast<std::uint8_t>(p >> 16), a});
      }
    texture->MarkChanged();
    render::Framebuffer ours(64, 48), theirs(64, 48);
    std::uint32_t s = 5;
    for (std::size_t i = 0; i < ours.PixelCount(); ++i) ours.Pixels()[i] = theirs.Pixels()[i] = s = s * 1664525u + 1013904223u;
    render::TextureCache textures;
    render::Painter p(ours, &textures);
    p.SetClip(c.clip);
    p.DrawTexture(Quad::FromPixelRect(static_cast<float>(c.x), static_cast<float>(c.y), kW, kH), texture);
    const render::TextureCache::View* view = textures.Get(texture);
    ASSERT_NE(view, nullptr);
    pixman_region32_t clip;
    pixman_region32_init_rect(&clip, c.clip.x, c.clip.y, static_cast<unsigned>(c.clip.width), static_cast<unsigned>(c.clip.height));
    pixman_image_set_clip_region32(theirs.Image(), &clip);
    pixman_image_composite32(PIXMAN_OP_OVER, view->image, nullptr, theirs.Image(), 0, 0, 0, 0, c.x, c.y, kW, kH);
    pixman_image_set_clip_region32(theirs.Image(), nullptr);
    pixman_region32_fini(&clip);
    EXPECT_EQ(std::vector<std::uint32_t>(ours.Pixels(), ours.Pixels() + ours.PixelCount()),
              std::vector<std::uint32_t>(theirs.Pixels(), theirs.Pixels() + theirs.PixelCount()))
        << c.what;
  }
}

}  // namespace
