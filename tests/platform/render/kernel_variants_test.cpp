// Every variant of the pixel kernels this processor has, against the generic one on the same
// input: a machine without AVX-512 (or AVX2) still checks the variants it has.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/host/cpu_features.h"
#include "platform/render/blend_kernels.h"
#include "platform/render/effect_kernels.h"
#include "platform/render/pixel.h"

namespace {

using host::CpuLevel;
namespace kernels = render::kernels;

// Calls f(level, variant) for each level above generic that this processor and the kernel have.
template <class Fn, class F>
int ForEachFastVariant(const host::CpuVariants<Fn>& variants, F&& f) {
  // Counts the variants that ran. On a processor with neither level this stays 0 and f is never
  // called, so the calling test passes without comparing anything.
  int ran = 0;
  for (CpuLevel level : {CpuLevel::Avx2, CpuLevel::Avx512})
    if (const Fn fn = variants.Exactly(level)) {
      // Adds the level's name to any failure reported inside f, which otherwise would not tell
      // which variant differed.
      SCOPED_TRACE(host::CpuLevelName(level));
      f(level, fn);
      ++ran;
    }
  return ran;
}

// The standard fixes the sequence of mt19937 for a given seed, so a failure on one machine can be
// repeated on another. All 32 bits are random, so the colour may exceed the alpha.
std::vector<std::uint32_t> RandomPixels(std::size_t count, std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<std::uint32_t> p(count);
  for (auto& v : p) v = static_cast<std::uint32_t>(rng());
  return p;
}

// Premultiplied pixels in runs that take each path: clear, opaque, translucent, mixed.
std::vector<std::uint32_t> PremultipliedRuns(std::size_t count, std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<std::uint32_t> p(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Runs of 11 do not line up with blocks of 8 or 16, so a block can hold the end of one run and
    // the start of the next. Small counts see only the first kinds: up to 11 pixels are all clear,
    // 33 pixels end with the translucent run, and the mixed one starts at pixel 33.
    const std::size_t run = i / 11 % 4;
    std::uint32_t alpha = run == 0 ? 0 : run == 1 ? 255 : run == 2 ? rng() % 255 : rng() % 256;
    if (run == 3 && rng() % 3 == 0) alpha = 0;
    std::uint32_t v = alpha << 24;
    // A premultiplied channel never exceeds its alpha: with alpha 128 the remainder by 129 gives 0
    // to 128. A clear pixel becomes zero in all four bytes.
    for (int c = 0; c < 3; ++c) v |= (alpha ? rng() % (alpha + 1) : 0) << (8 * c);
    p[i] = v;
  }
  return p;
}

// Lengths on both sides of 8 and 16 pixels, which is what a 256-bit and a 512-bit register hold. 1
// and 7 are too short for either, 33 leaves one pixel after two blocks of 16, and 4096 leaves
// none.
const std::size_t kCounts[] = {1, 7, 8, 9, 15, 16, 17, 33, 4096};

TEST(KernelVariants, MapLuminanceGivesTheGenericPixels) {
  // Every grey level comes first, so both halves of each channel's table are read.
  std::vector<std::uint32_t> table(256);
  // Each byte follows its own rule, so a mixed-up channel or index shows. Entry 2 is 0x58fd4a: 2 *
  // 37 = 0x4a, 255 - 2 = 0xfd and 2 ^ 0x5a = 0x58.
  for (std::uint32_t i = 0; i < 256; ++i) table[i] = (i * 37 & 255) | (255 - i) << 8 | (i ^ 0x5a) << 16;
  ForEachFastVariant(kernels::MapLuminanceVariants(), [&](CpuLevel, kernels::MapLuminanceFn fn) {
    for (std::size_t count : kCounts) {
      std::vector<std::uint32_t> a = RandomPixels(count, 11);
      // Sets the three colour bytes to the index and keeps the random alpha: pixel 200 gets the
      // colour 0xc8c8c8. Only the count of 4096 reaches all 256 levels, with random colours behind
      // them.
      for (std::size_t i = 0; i < std::min<std::size_t>(count, 256); ++i)
        a[i] = (a[i] & render::kAlphaMask) | static_cast<std::uint32_t>(i) * 0x010101u;
      std::vector<std::uint32_t> b = a;
      fn(a.data(), count, table.data());
      kernels::MapLuminanceGeneric(b.data(), count, table.data());
      EXPECT_EQ(a, b) << count << " pixels";
    }
  });
}

TEST(KernelVariants, FillOverGivesTheGenericPixels) {
  const auto& variants = kernels::FillOverVariants();
  // Clear, opaque, half, nearly clear and nearly opaque alphas. In 0xfeffffff the colour bytes are
  // larger than the alpha, so the variants must agree on such a colour too.
  const std::uint32_t colours[] = {0, 0xff102030u, 0x80402010u, 0x01010000u, 0xfeffffffu, 0x7f7f7f7fu};
  ForEachFastVariant(variants, [&](CpuLevel, kernels::FillOverFn fn) {
    for (std::uint32_t colour : colours)
      for (std::size_t count : kCounts) {
        std::vector<std::uint32_t> a = RandomPixels(count, colour + 3), b = a;
        fn(a.data(), count, colour);
        variants.generic(b.data(), count, colour);
        EXPECT_EQ(a, b) << std::hex << colour << std::dec << ", " << count << " pixels";
      }
  });
}

TEST(KernelVariants, BlendsGiveTheGenericPixels) {
  const struct {
    const char* name;
    const host::CpuVariants<kernels::OverPremultipliedFn>& variants;
  } cases[] = {{"over", kernels::OverPremultipliedVariants()}, {"copy opaque", kernels::CopyOpaqueVariants()}};
  for (const auto& c : cases)
    ForEachFastVariant(c.variants, [&](CpuLevel, kernels::OverPremultipliedFn fn) {
      for (std::size_t count : kCounts) {
        // Only the source is premultiplied; the destination is arbitrary. Both calls read the same
        // source and write to separate copies of one destination.
        const std::vector<std::uint32_t> src = PremultipliedRuns(count, 5);
        std::vector<std::uint32_t> a = RandomPixels(count, 9), b = a;
        fn(a.data(), src.data(), count);
        c.variants.generic(b.data(), src.data(), count);
        EXPECT_EQ(a, b) << c.name << ", " << count << " pixels";
      }
    });
}

// The float loops share one source per level and no fused multiply-adds: the same bits.
TEST(KernelVariants, FloatLoopsGiveTheGenericValues) {
  const kernels::FloatKernels& generic = *kernels::FloatKernelVariants().generic;
  std::vector<render::Rgb> ramp(kernels::kRampSteps);
  for (int i = 0; i < kernels::kRampSteps; ++i) {
    // Dividing by the number of steps less one makes the ramp run from exactly 0 to exactly 1.
    const float t = static_cast<float>(i) / (kernels::kRampSteps - 1);
    ramp[static_cast<std::size_t>(i)] = {t * t, 1 - t, 0.5f * t};
  }
  std::vector<float> curve(kernels::kCurveSteps);
  for (int i = 0; i < kernels::kCurveSteps; ++i) curve[static_cast<std::size_t>(i)] = 1 - static_cast<float>(i) / 5000;
  std::vector<std::uint32_t> table(256);
  // Only entry 255 needs the mask: 255 * 0x010203 is 0x10100fd, which would carry into the top
  // byte.
  for (std::uint32_t i = 0; i < 256; ++i) table[i] = i * 0x010203u & 0xffffffu;
  // 203 is 25 blocks of 8 and 3 more, or 12 blocks of 16 and 11 more.
  constexpr std::size_t n = 203;  // a vector tail on every width
  ForEachFastVariant(kernels::FloatKernelVariants(), [&](CpuLevel, kernels::FloatKernelsPtr fast) {
    const std::vector<std::uint32_t> pixels = RandomPixels(n, 21);
    struct Channels {
      std::vector<float> r = std::vector<float>(n), g = std::vector<float>(n), b = std::vector<float>(n);
      bool operator==(const Channels&) const = default;
    };
    Channels a, b;
    // Each stage works in place on the result of the one before. The first check is an ASSERT
    // because everything after it starts from these channels.
    fast->unpack(pixels.data(), n, a.r.data(), a.g.data(), a.b.data());
    generic.unpack(pixels.data(), n, b.r.data(), b.g.data(), b.b.data());
    ASSERT_TRUE(a == b) << "unpack";
    // Values a little outside 0..1 show the clamping.
    for (std::size_t i = 0; i < n; i += 7) a.r[i] = b.r[i] = 1.2f - static_cast<float>(i) / 100;
    // The altered reds run from 1.2 at index 0 down to -0.76 at index 196, so both ends of the
    // range are passed.
    fast->grayscale(a.r.data(), a.g.data(), a.b.data(), n, 0.7f);
    generic.grayscale(b.r.data(), b.g.data(), b.b.data(), n, 0.7f);
    EXPECT_TRUE(a == b) << "grayscale";
    fast->gradient(a.r.data(), a.g.data(), a.b.data(), n, ramp.data(), 0.6f);
    generic.gradient(b.r.data(), b.g.data(), b.b.data(), n, ramp.data(), 0.6f);
    EXPECT_TRUE(a == b) << "gradient";
    fast->dark(a.r.data(), a.g.data(), a.b.data(), n, curve.data(), 0.8f, 0.9f);
    generic.dark(b.r.data(), b.g.data(), b.b.data(), n, curve.data(), 0.8f, 0.9f);
    EXPECT_TRUE(a == b) << "dark";
    // pack takes a null table as well, so it is compared once without a table and once with one.
    const std::uint32_t* const tables[] = {nullptr, table.data()};
    for (const std::uint32_t* t : tables) {
      // Both outputs start as the original pixels, so any bits that pack leaves as they were are
      // compared along with those it writes.
      std::vector<std::uint32_t> pa = pixels, pb = pixels;
      fast->pack(a.r.data(), a.g.data(), a.b.data(), n, pa.data(), t);
      generic.pack(b.r.data(), b.g.data(), b.b.data(), n, pb.data(), t);
      EXPECT_EQ(pa, pb) << (t ? "pack through the table" : "pack");
    }
  });
}

}  // namespace
