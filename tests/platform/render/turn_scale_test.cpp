#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/framebuffer.h"
#include "platform/render/painter.h"
#include "platform/render/pixel.h"
#include "platform/render/turn_scale.h"
#include "platform/ui/texture.h"

namespace {

using host::Color32;
using render::Quad;

// Opaque texels of unrelated colours, so that every blend between neighbours shows.
std::shared_ptr<ui::Texture> Noise(int width, int height, std::uint32_t seed) {
  auto t = std::make_shared<ui::Texture>(width, height);
  std::uint32_t s = seed;
  auto next = [&s] {
    s = s * 1664525u + 1013904223u;
    return static_cast<std::uint8_t>(s >> 24);
  };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) t->SetPixel(x, y, {next(), next(), next(), 255});
  t->MarkChanged();
  return t;
}

// A w x h screen rectangle at (x, y) showing the element turned a quarter: counter-clockwise
// (its right edge up) or clockwise (its right edge down).
Quad Turned(float x, float y, float w, float h, bool counterClockwise) {
  return counterClockwise ? Quad{{x + w, y + h}, {0, -h}, {-w, 0}} : Quad{{x, y}, {0, h}, {w, 0}};
}

// The picture written out from what a draw means: the pixel centre's place in the element, then
// in the texture window, then clamped bilinear sampling, all in double precision.
Color32 Expected(const ui::Texture& t, const Quad& q, host::Rect uv, int px, int py) {
  const double det = double(q.axisS.x) * q.axisT.y - double(q.axisS.y) * q.axisT.x;
  const double dx = px + 0.5 - q.origin.x, dy = py + 0.5 - q.origin.y;
  const double s = (dx * q.axisT.y - dy * q.axisT.x) / det;
  const double e = (q.axisS.x * dy - q.axisS.y * dx) / det;
  const double u = uv.x + s * uv.width, v = uv.y + e * uv.height;
  const double tx = u * t.Width() - 0.5, ty = (1 - v) * t.Height() - 0.5;
  const double x0 = std::floor(tx), y0 = std::floor(ty), fx = tx - x0, fy = ty - y0;
  auto texel = [&](double x, double y) {
    return t.GetPixel(static_cast<int>(std::clamp(x, 0.0, t.Width() - 1.0)),
                      static_cast<int>(std::clamp(y, 0.0, t.Height() - 1.0)));
  };
  const Color32 a = texel(x0, y0), b = texel(x0 + 1, y0), c = texel(x0, y0 + 1), d = texel(x0 + 1, y0 + 1);
  auto mix = [&](std::uint8_t Color32::*channel) {
    const double top = a.*channel + (b.*channel - a.*channel) * fx;
    const double bottom = c.*channel + (d.*channel - c.*channel) * fx;
    return static_cast<std::uint8_t>(std::lround(top + (bottom - top) * fy));
  };
  return {mix(&Color32::r), mix(&Color32::g), mix(&Color32::b), 255};
}

struct TurnCase {
  const char* name;
  int fbWidth, fbHeight, texWidth, texHeight;
  Quad quad;
  host::Rect uv;
  int clipX, clipWidth, stripRows;  // drawn strip by strip through this clip
};

const host::Rect kWhole{0, 0, 1, 1}, kFlipV{0, 1, 1, -1}, kFlipU{1, 0, -1, 1};

const TurnCase kTurnCases[] = {
    {"counter-clockwise, enlarged", 40, 52, 13, 7, Turned(3.25f, 2.5f, 33.5f, 47, true), kWhole, 0, 40, 64},
    {"clockwise, enlarged", 40, 52, 13, 7, Turned(3.25f, 2.5f, 33.5f, 47, false), kWhole, 0, 40, 64},
    {"counter-clockwise, flipped window", 37, 41, 9, 17, Turned(1, 0.5f, 35, 39, true), kFlipV, 0, 37, 64},
    {"clockwise, flipped across", 37, 41, 9, 17, Turned(1, 0.5f, 35, 39, false), kFlipU, 0, 37, 64},
    {"cropped on every side", 29, 31, 11, 14, Turned(-6.7f, -9.2f, 43.1f, 45.6f, true), kFlipV, 0, 29, 64},
    {"reduced", 23, 19, 70, 45, Turned(2.5f, 1, 17, 15.5f, false), kWhole, 0, 23, 64},
    {"reduced a little", 25, 22, 31, 28, Turned(1.5f, 1, 19.5f, 20, true), kWhole, 0, 25, 64},
    {"close to one texel a pixel", 49, 22, 17, 41, Turned(2, 0, 45, 22, false), kFlipU, 0, 49, 64},
    {"in odd strips and a clip off the block grid", 45, 50, 12, 9, Turned(0.5f, -3, 44, 56, true), kFlipV, 3, 39, 5},
    {"part of the texture", 33, 30, 16, 16, Turned(2, 2, 28, 26, false), host::Rect{0.25f, 0.125f, 0.5f, 0.625f}, 0, 33, 64},
};

class TurnScaleCase : public testing::TestWithParam<TurnCase> {};

// The quarter-turned draw of an opaque picture against the picture written out, with the clip
// and strips honoured and nothing drawn outside the covered pixels.
TEST_P(TurnScaleCase, MatchesExactBilinearSampling) {
  const TurnCase& c = GetParam();
  const Color32 background{1, 2, 3, 255};
  render::Framebuffer fb(c.fbWidth, c.fbHeight);
  fb.Clear(background);
  const auto texture = Noise(c.texWidth, c.texHeight, 7);
  render::Painter painter(fb);
  for (int y = 0; y < c.fbHeight; y += c.stripRows) {
    painter.SetClip({c.clipX, y, c.clipWidth, c.stripRows});
    painter.DrawTexture(c.quad, texture, c.uv);
  }
  const render::PixelRect covered = render::CoveredPixels(c.quad, c.fbWidth, c.fbHeight);
  ASSERT_GT(covered.width * covered.height, 0);
  int worst = 0;
  for (int y = 0; y < c.fbHeight; ++y)
    for (int x = 0; x < c.fbWidth; ++x) {
      const Color32 got = fb.GetPixel(x, y);
      const bool inside = x >= covered.x && x < covered.x + covered.width && y >= covered.y &&
                          y < covered.y + covered.height && x >= c.clipX && x < c.clipX + c.clipWidth;
      const Color32 want = inside ? Expected(*texture, c.quad, c.uv, x, y) : background;
      const int diff = std::max({std::abs(got.r - want.r), std::abs(got.g - want.g), std::abs(got.b - want.b)});
      worst = std::max(worst, diff);
      ASSERT_LE(diff, 1) << "at " << x << "," << y << (inside ? " inside" : " outside");
      ASSERT_EQ(got.a, 255) << "at " << x << "," << y;
    }
  EXPECT_LE(worst, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, TurnScaleCase, testing::ValuesIn(kTurnCases),
                         [](const testing::TestParamInfo<TurnCase>& param) {
                           std::string name;
                           for (const char* p = param.param.name; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

// The same draws through the path every other quarter turn takes (an upright copy scaled by
// pixman): a fade just short of one keeps them there while its mask still rounds to full, so
// the two pictures should differ only by pixman's coarser (7-bit) weights.
TEST(TurnScale, AgreesWithTheUprightCopyPath) {
  for (const TurnCase& c : kTurnCases) {
    const auto texture = Noise(c.texWidth, c.texHeight, 11);
    render::Framebuffer fused(c.fbWidth, c.fbHeight), upright(c.fbWidth, c.fbHeight);
    fused.Clear({0, 0, 0, 255});
    upright.Clear({0, 0, 0, 255});
    render::Painter(fused).DrawTexture(c.quad, texture, c.uv);
    render::Painter(upright).DrawTexture(c.quad, texture, c.uv, {1, 1, 1, 0.9999f});
    int worst = 0;
    for (std::size_t i = 0; i < fused.PixelCount(); ++i) {
      const Color32 a = render::Unpack(fused.Pixels()[i]), b = render::Unpack(upright.Pixels()[i]);
      worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    }
    EXPECT_LE(worst, 3) << c.name;
  }
}

}  // namespace

namespace {

struct PlanCase {
  const char* name;
  double a, b, c, d;  // texel x = a * fy + b, texel y = c * fx + d
  int boxX, boxY, boxW, boxH, sourceWidth, sourceHeight;
  int x0, y0, cols, rows;  // the part drawn, in box coordinates
};

// Both versions on the same plans: enlarged and reduced, mirrored on either axis, ragged
// widths, a part starting off the block grid, and source rows with padding at their ends.
TEST(TurnScale, EveryVariantGivesTheGenericPixels) {
  const auto& variants = render::TurnScaleVariants();
  int ran = 0;
  const PlanCase cases[] = {
      {"enlarged, x mirrored", 0.37, 1.2, -0.41, 17.7, 3, 4, 45, 50, 17, 23, 0, 0, 45, 50},
      {"reduced, y mirrored", -2.3, 60, 1.7, -3, 0, 0, 23, 19, 70, 45, 0, 0, 23, 19},
      {"near one to one", 0.93, -0.4, 0.91, 0.2, 2, 0, 45, 22, 41, 43, 0, 0, 45, 22},
      {"part off the block grid", 0.5, 0.25, 0.6, 0.1, 0, 0, 61, 40, 33, 39, 5, 3, 51, 29},
      {"one ragged column", -0.3, 12, -0.2, 9, 1, 1, 1, 37, 13, 11, 0, 0, 1, 37},
  };
  for (const PlanCase& c : cases) {
    const render::TurnScalePlan plan = render::PlanTurnScale(c.a, c.b, c.c, c.d, c.boxX, c.boxY, c.boxW,
                                                             c.boxH, c.sourceWidth, c.sourceHeight);
    const std::size_t stridePixels = static_cast<std::size_t>(c.sourceWidth) + 3;
    std::vector<std::uint32_t> source(stridePixels * static_cast<std::size_t>(c.sourceHeight));
    std::uint32_t s = 99;
    for (auto& p : source) p = s = s * 1664525u + 1013904223u;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(source.data());
    std::vector<std::uint32_t> generic(static_cast<std::size_t>(c.cols) * c.rows, 0);
    render::TurnScaleGeneric(plan, bytes, stridePixels * 4, c.x0, c.y0, c.cols, c.rows, generic.data(),
                             static_cast<std::size_t>(c.cols));
    // Not an untouched buffer: most pixels are blends of unrelated texels.
    EXPECT_GT(std::count_if(generic.begin(), generic.end(), [](std::uint32_t p) { return p != 0; }),
              static_cast<std::ptrdiff_t>(generic.size() * 9 / 10)) << c.name;
    for (host::CpuLevel level : {host::CpuLevel::Avx2, host::CpuLevel::Avx512}) {
      const render::TurnScaleFn fn = variants.Exactly(level);
      if (!fn) continue;
      std::vector<std::uint32_t> fast(generic.size(), 0);
      fn(plan, bytes, stridePixels * 4, c.x0, c.y0, c.cols, c.rows, fast.data(), static_cast<std::size_t>(c.cols));
      EXPECT_EQ(generic, fast) << c.name << ", " << host::CpuLevelName(level);
      ++ran;
    }
  }
  if (ran == 0) GTEST_SKIP() << "only the generic variant on this processor";
}

}  // namespace

namespace {

// The one-pass grey draw against the colour draw followed by Luma8: through a table that
// gives each level back as a grey, every pixel's level is within one of the colour path's,
// from RGBA texels and from a plane of their luminance alike.
TEST(TurnScale, ThroughTableKeepsTheLevelsOfTheColourPathWithinOne) {
  int ran = 0;
  std::vector<std::uint32_t> identity(256);
  for (std::uint32_t i = 0; i < 256; ++i) identity[i] = i * 0x010101u;
  const PlanCase cases[] = {
      {"enlarged, x mirrored", 0.37, 1.2, -0.41, 17.7, 3, 4, 45, 50, 17, 23, 0, 0, 45, 50},
      {"reduced, y mirrored", -2.3, 60, 1.7, -3, 0, 0, 23, 19, 70, 45, 0, 0, 23, 19},
      {"wide rows, ragged end", 0.31, 0.5, 0.52, 0.3, 0, 0, 150, 40, 20, 90, 0, 8, 150, 21},
      {"part on the block grid", 0.5, 0.25, 0.6, 0.1, 0, 0, 61, 40, 33, 39, 8, 3, 51, 29},
  };
  for (const PlanCase& c : cases) {
    const render::TurnScalePlan plan = render::PlanTurnScale(c.a, c.b, c.c, c.d, c.boxX, c.boxY, c.boxW,
                                                             c.boxH, c.sourceWidth, c.sourceHeight);
    const std::size_t stridePixels = static_cast<std::size_t>(c.sourceWidth) + 3;
    std::vector<std::uint32_t> source(stridePixels * static_cast<std::size_t>(c.sourceHeight));
    std::uint32_t s = 5;
    for (auto& p : source) p = (s = s * 1664525u + 1013904223u) | render::kAlphaMask;
    std::vector<std::uint8_t> plane(source.size());
    std::transform(source.begin(), source.end(), plane.begin(),
                   [](std::uint32_t p) { return static_cast<std::uint8_t>(render::Luma8(p)); });
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(source.data());
    const std::size_t cols = static_cast<std::size_t>(c.cols);
    std::vector<std::uint32_t> colour(cols * c.rows, 0);
    render::TurnScale(plan, bytes, stridePixels * 4, c.x0, c.y0, c.cols, c.rows, colour.data(), cols);
    const render::LumaSource sources[] = {{render::LumaSource::Kind::Rgba, bytes, stridePixels * 4},
                                          {render::LumaSource::Kind::Plane, plane.data(), stridePixels}};
    for (host::CpuLevel level : {host::CpuLevel::Avx2, host::CpuLevel::Avx512}) {
      const render::TurnScaleThroughTableFn through = render::TurnScaleThroughTableVariants().Exactly(level);
      if (!through) continue;
      ++ran;
      for (const render::LumaSource& from : sources) {
        const std::string where =
            std::string(c.name) + ", " + host::CpuLevelName(level) + ", " +
            (from.kind == render::LumaSource::Kind::Plane ? "plane" : "rgba");
        // One pixel more per row shows that nothing is written past the part.
        std::vector<std::uint32_t> grey((cols + 1) * c.rows, 7);
        ASSERT_TRUE(through(plan, from, c.x0, c.y0, c.cols, c.rows, grey.data(), cols + 1, identity.data())) << where;
        int exact = 0;
        for (int y = 0; y < c.rows; ++y)
          for (std::size_t x = 0; x <= cols; ++x) {
            const std::uint32_t got = grey[y * (cols + 1) + x];
            if (x == cols) {
              ASSERT_EQ(got, 7u) << where << ": written past the row";
              continue;
            }
            const int want = static_cast<int>(render::Luma8(colour[y * cols + x]));
            const int level8 = static_cast<int>(got & 0xff);
            ASSERT_EQ(got, static_cast<std::uint32_t>(level8) * 0x010101u | render::kAlphaMask)
                << where << " at " << x << "," << y;
            ASSERT_LE(std::abs(level8 - want), 1) << where << " at " << x << "," << y;
            exact += level8 == want;
          }
        // Mostly the same level, not just near it.
        EXPECT_GT(exact, c.cols * c.rows * 3 / 4) << where;
      }
    }
  }
  if (ran == 0) GTEST_SKIP() << "no one-pass grey draw on this processor";
  // Off the plan's block grid the caller takes the two passes.
  const render::TurnScalePlan plan = render::PlanTurnScale(0.5, 0.25, 0.6, 0.1, 0, 0, 61, 40, 33, 39);
  std::vector<std::uint32_t> source(33 * 39, render::kAlphaMask), out(61 * 40, 7);
  const render::LumaSource from{render::LumaSource::Kind::Rgba, reinterpret_cast<const std::uint8_t*>(source.data()),
                                33 * 4};
  for (host::CpuLevel level : {host::CpuLevel::Avx2, host::CpuLevel::Avx512}) {
    if (const auto through = render::TurnScaleThroughTableVariants().Exactly(level)) {
      EXPECT_FALSE(through(plan, from, 5, 0, 40, 10, out.data(), 61, identity.data())) << host::CpuLevelName(level);
    }
  }
  EXPECT_EQ(out, std::vector<std::uint32_t>(61 * 40, 7));
}

}  // namespace
