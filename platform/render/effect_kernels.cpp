/*
 * Rewrites pixels in place, as packed 32-bit values or as separate float channels, with variants
 * for different processor levels. The public functions at the end forward through a pointer or
 * table picked once during static initialisation, so no level test runs per call. For float
 * effects, Unpack splits pixels into r, g and b, the effect loops change those arrays, and Pack
 * merges them back into the same pixels, optionally finishing with the luminance map. MapLuminance
 * and FillOver skip the float stage. Their AVX2 variants hand leftover pixels to the generic ones,
 * so both must give identical results.
 */
#include "platform/render/effect_kernels.h"

#include <immintrin.h>

#include <algorithm>

#include "platform/render/luma_table_avx512.h"
#include "platform/render/pixel.h"

// Enables AVX2 for one function while the rest keeps the baseline instruction set. A function
// marked so may run only on a processor that has AVX2, which is why these are reached through the
// variant tables.
#define QZ_AVX2 __attribute__((target("avx2")))
// Forced inlining is what gives a body its caller's instruction set; as a separate function it
// would be compiled for the baseline only.
#define QZ_INLINE [[gnu::always_inline]] inline

namespace render::kernels {

void MapLuminanceGeneric(std::uint32_t* pixels, std::size_t count, const std::uint32_t* table) {
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t p = pixels[i];
    // The OR merges without masking, so table entries must have alpha 0, as EffectChain::Compile
    // builds them.
    pixels[i] = table[Luma8(p)] | (p & kAlphaMask);
  }
}

namespace {

// The luminance of eight pixels from two 16-bit multiply-adds (R and B in the even lanes, G in
// the odd ones).
QZ_AVX2 inline __m256i Luma8x8(__m256i p) {
  const __m256i lowMask = _mm256_set1_epi32(0x00ff00ff);
  // R sits in the low 16 bits of each pixel's lane and B in the high 16, hence 77 for R and 29 for
  // B. With 150 for G the weights sum to 256, so white gives 255 * 256 + 128 = 65408, and 65408 >>
  // 8 = 255: the index stays within the 256 entries.
  const __m256i weightsRB = _mm256_set1_epi32(29 << 16 | 77);
  // The high half of this weight is zero, which drops the alpha that shares the lane with G.
  const __m256i weightsG = _mm256_set1_epi32(150);
  const __m256i round = _mm256_set1_epi32(128);
  const __m256i rb = _mm256_and_si256(p, lowMask);
  const __m256i ga = _mm256_and_si256(_mm256_srli_epi32(p, 8), lowMask);
  const __m256i y = _mm256_add_epi32(_mm256_madd_epi16(rb, weightsRB), _mm256_madd_epi16(ga, weightsG));
  return _mm256_srli_epi32(_mm256_add_epi32(y, round), 8);
}

// Sixteen pixels a step: vector luminance, sixteen scalar table loads into a block that is
// stored as two vectors. Measured here, this beats a gather by about a quarter: the lookups
// are bound by loads either way, and scalar ones overlap with the next block's arithmetic.
QZ_AVX2 void MapLuminanceAvx2(std::uint32_t* pixels, std::size_t count, const std::uint32_t* table) {
  const __m256i alpha = _mm256_set1_epi32(static_cast<int>(kAlphaMask));
  // The aligned stores and loads on these blocks need 32-byte alignment. The pixels themselves use
  // unaligned access, since a run may start at any pixel.
  alignas(32) std::uint32_t y[16];
  alignas(32) std::uint32_t c[16];
  std::size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    __m256i* at = reinterpret_cast<__m256i*>(pixels + i);
    const __m256i p0 = _mm256_loadu_si256(at), p1 = _mm256_loadu_si256(at + 1);
    _mm256_store_si256(reinterpret_cast<__m256i*>(y), Luma8x8(p0));
    _mm256_store_si256(reinterpret_cast<__m256i*>(y + 8), Luma8x8(p1));
    for (int k = 0; k < 16; ++k) c[k] = table[y[k]];
    const __m256i* colour = reinterpret_cast<const __m256i*>(c);
    _mm256_storeu_si256(at, _mm256_or_si256(_mm256_load_si256(colour), _mm256_and_si256(p0, alpha)));
    _mm256_storeu_si256(at + 1, _mm256_or_si256(_mm256_load_si256(colour + 1), _mm256_and_si256(p1, alpha)));
  }
  // Takes the last 0 to 15 pixels: a count of 35 makes two steps of 16 and leaves 3.
  MapLuminanceGeneric(pixels + i, count - i, table);
}

constexpr host::CpuVariants<MapLuminanceFn> kMapVariants{&MapLuminanceGeneric, &MapLuminanceAvx2,
                                                         &MapLuminanceAvx512};
// Must stay above kMap, which reads it: constants in one source file are initialised from top to
// bottom.
const host::CpuLevel kMapLevel = kMapVariants.LevelFor(host::ChosenCpuLevel());
const MapLuminanceFn kMap = kMapVariants.For(kMapLevel);

// min/max rather than comparisons, so the loops vectorise.
QZ_INLINE float Clamp(float v) { return std::min(std::max(v, 0.0f), 1.0f); }
QZ_INLINE float Luma(float r, float g, float b) { return 0.299f * r + 0.587f * g + 0.114f * b; }

// The float loops, inlined into a variant per level: each is vectorised for its caller's
// instruction set.
QZ_INLINE void GrayscaleBody(float* r, float* g, float* b, std::size_t n, float fade) {
  for (std::size_t i = 0; i < n; ++i) {
    const float y = Luma(r[i], g[i], b[i]);
    r[i] = Clamp(r[i] + (y - r[i]) * fade);
    g[i] = Clamp(g[i] + (y - g[i]) * fade);
    b[i] = Clamp(b[i] + (y - b[i]) * fade);
  }
}

QZ_INLINE void GradientBody(float* r, float* g, float* b, std::size_t n, const Rgb* ramp, float s) {
  for (std::size_t i = 0; i < n; ++i) {
    // Rounds to the nearest ramp entry: luminance 0.5 gives 0.5 * 1023 + 0.5 = 512. The clamp
    // keeps the index within 0..1023 even if float rounding lifts the luminance of white slightly
    // above 1.
    const Rgb c = ramp[static_cast<int>(Clamp(Luma(r[i], g[i], b[i])) * (kRampSteps - 1) + 0.5f)];
    r[i] = Clamp(r[i] + (c.r - r[i]) * s);
    g[i] = Clamp(g[i] + (c.g - g[i]) * s);
    b[i] = Clamp(b[i] + (c.b - b[i]) * s);
  }
}

QZ_INLINE void DarkBody(float* r, float* g, float* b, std::size_t n, const float* curve, float invert, float s) {
  for (std::size_t i = 0; i < n; ++i) {
    // One shift for all three channels turns luminance y into 1 - y at invert 1 while keeping the
    // differences between channels, until the clamp cuts in. Grey 0.2 gets a shift of 0.6 and
    // reads the curve at 0.8, entry 3276.
    const float shift = invert * (1.0f - 2.0f * Luma(r[i], g[i], b[i]));
    const float nr = curve[static_cast<int>(Clamp(r[i] + shift) * (kCurveSteps - 1) + 0.5f)];
    const float ng = curve[static_cast<int>(Clamp(g[i] + shift) * (kCurveSteps - 1) + 0.5f)];
    const float nb = curve[static_cast<int>(Clamp(b[i] + shift) * (kCurveSteps - 1) + 0.5f)];
    r[i] = Clamp(r[i] + (nr - r[i]) * s);
    g[i] = Clamp(g[i] + (ng - g[i]) * s);
    b[i] = Clamp(b[i] + (nb - b[i]) * s);
  }
}

QZ_INLINE void UnpackBody(const std::uint32_t* px, std::size_t n, float* r, float* g, float* b) {
  constexpr float k = 1.0f / 255.0f;
  // Signed conversions: they vectorise, unsigned ones do not.
  for (std::size_t i = 0; i < n; ++i) {
    r[i] = static_cast<float>(static_cast<int>(px[i] & 0xff)) * k;
    g[i] = static_cast<float>(static_cast<int>((px[i] >> 8) & 0xff)) * k;
    b[i] = static_cast<float>(static_cast<int>((px[i] >> 16) & 0xff)) * k;
  }
}

// `px` is input as well as output: alpha was not unpacked, so it must still be there from the
// original pixels.
QZ_INLINE void PackBody(const float* r, const float* g, const float* b, std::size_t n, std::uint32_t* px,
                        const std::uint32_t* table) {
  for (std::size_t i = 0; i < n; ++i) {
    // Clamping before the conversion keeps each value within 0..255, so no channel spills into its
    // neighbour's bits. Adding 0.5 rounds to nearest: 0.5 becomes 128.
    const int qr = static_cast<int>(Clamp(r[i]) * 255.0f + 0.5f);
    const int qg = static_cast<int>(Clamp(g[i]) * 255.0f + 0.5f);
    const int qb = static_cast<int>(Clamp(b[i]) * 255.0f + 0.5f);
    px[i] = static_cast<std::uint32_t>(qr | qg << 8 | qb << 16) | (px[i] & kAlphaMask);
  }
  // Runs over the finished block, through the map chosen for this processor whichever Pack variant
  // is running. A null table leaves the packed colours as they are.
  if (table) kMap(px, n, table);
}

void GrayscaleGeneric(float* r, float* g, float* b, std::size_t n, float fade) { GrayscaleBody(r, g, b, n, fade); }
void GradientGeneric(float* r, float* g, float* b, std::size_t n, const Rgb* ramp, float s) {
  GradientBody(r, g, b, n, ramp, s);
}
void DarkGeneric(float* r, float* g, float* b, std::size_t n, const float* curve, float invert, float s) {
  DarkBody(r, g, b, n, curve, invert, s);
}
void UnpackGeneric(const std::uint32_t* px, std::size_t n, float* r, float* g, float* b) { UnpackBody(px, n, r, g, b); }
void PackGeneric(const float* r, const float* g, const float* b, std::size_t n, std::uint32_t* px,
                 const std::uint32_t* table) {
  PackBody(r, g, b, n, px, table);
}

// The target names AVX2 without FMA. Enabling FMA here could let the compiler fuse a multiply and
// an add, which rounds once instead of twice and could break bit equality with the generic loops.
QZ_AVX2 void GrayscaleAvx2(float* r, float* g, float* b, std::size_t n, float fade) { GrayscaleBody(r, g, b, n, fade); }
QZ_AVX2 void GradientAvx2(float* r, float* g, float* b, std::size_t n, const Rgb* ramp, float s) {
  GradientBody(r, g, b, n, ramp, s);
}
QZ_AVX2 void DarkAvx2(float* r, float* g, float* b, std::size_t n, const float* curve, float invert, float s) {
  DarkBody(r, g, b, n, curve, invert, s);
}
QZ_AVX2 void UnpackAvx2(const std::uint32_t* px, std::size_t n, float* r, float* g, float* b) {
  UnpackBody(px, n, r, g, b);
}
QZ_AVX2 void PackAvx2(const float* r, const float* g, const float* b, std::size_t n, std::uint32_t* px,
                      const std::uint32_t* table) {
  PackBody(r, g, b, n, px, table);
}

constexpr FloatKernels kFloatGeneric{&GrayscaleGeneric, &GradientGeneric, &DarkGeneric, &UnpackGeneric, &PackGeneric};
constexpr FloatKernels kFloatAvx2{&GrayscaleAvx2, &GradientAvx2, &DarkAvx2, &UnpackAvx2, &PackAvx2};
// The last slot is null because these loops have no AVX-512 build. The next line dereferences the
// selected entry, so the selection must end on a filled slot.
constexpr host::CpuVariants<FloatKernelsPtr> kFloatVariants{&kFloatGeneric, &kFloatAvx2, nullptr};
const FloatKernels& kFloat = *kFloatVariants.For(host::ChosenCpuLevel());

// t = p * inverse + 128, then (t + (t >> 8)) >> 8: pixman's MUL_UN8; all of it fits 16 bits.
// Four pixels a step (SSE2), the rest one by one.
void FillOverGeneric(std::uint32_t* pixels, std::size_t count, std::uint32_t colour) {
  // An opaque colour gives 0, which replaces the pixel entirely. With colour alpha 128 it is 127,
  // and a channel of 200 gives t = 25528, then (25528 + 99) >> 8 = 100, the rounded 200 * 127 /
  // 255.
  const std::uint32_t inverse = 255 - (colour >> 24);
  const __m128i weight = _mm_set1_epi16(static_cast<short>(inverse));
  const __m128i half = _mm_set1_epi16(0x80);
  const __m128i zero = _mm_setzero_si128();
  const __m128i add = _mm_set1_epi32(static_cast<int>(colour));
  auto scale = [&](__m128i v) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(v, weight), half);
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
  };
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    __m128i* at = reinterpret_cast<__m128i*>(pixels + i);
    const __m128i p = _mm_loadu_si128(at);
    // Interleaving with zero widens bytes to 16 bits to make room for the products; the pack
    // narrows them back in the same order.
    const __m128i scaled = _mm_packus_epi16(scale(_mm_unpacklo_epi8(p, zero)), scale(_mm_unpackhi_epi8(p, zero)));
    // The saturating add caps a channel at 255 instead of wrapping round, as std::min does in the
    // loop below.
    _mm_storeu_si128(at, _mm_adds_epu8(scaled, add));
  }
  for (; i < count; ++i) {
    std::uint32_t out = 0;
    // Alpha goes through the same formula as the colours, so an opaque pixel stays opaque: under
    // colour alpha 128, 255 scales to 127 and 127 + 128 = 255.
    for (int shift = 0; shift < 32; shift += 8) {
      const std::uint32_t t = ((pixels[i] >> shift) & 0xffu) * inverse + 0x80;
      const std::uint32_t c = ((t + (t >> 8)) >> 8) + ((colour >> shift) & 0xffu);
      out |= std::min(c, 255u) << shift;
    }
    pixels[i] = out;
  }
}

// Eight pixels a step; the generic loop takes the rest.
QZ_AVX2 void FillOverAvx2(std::uint32_t* pixels, std::size_t count, std::uint32_t colour) {
  const __m256i weight = _mm256_set1_epi16(static_cast<short>(255 - (colour >> 24)));
  const __m256i half = _mm256_set1_epi16(0x80);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i add = _mm256_set1_epi32(static_cast<int>(colour));
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    __m256i* at = reinterpret_cast<__m256i*>(pixels + i);
    const __m256i p = _mm256_loadu_si256(at);
    // The unpacks and the pack work within each 128-bit half, so the order is kept.
    const __m256i tl = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(p, zero), weight), half);
    const __m256i th = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(p, zero), weight), half);
    const __m256i scaled = _mm256_packus_epi16(_mm256_srli_epi16(_mm256_add_epi16(tl, _mm256_srli_epi16(tl, 8)), 8),
                                               _mm256_srli_epi16(_mm256_add_epi16(th, _mm256_srli_epi16(th, 8)), 8));
    _mm256_storeu_si256(at, _mm256_adds_epu8(scaled, add));
  }
  // At most 7 pixels remain; the generic loop does four of them in one SSE2 step and the others
  // singly.
  FillOverGeneric(pixels + i, count - i, colour);
}

constexpr host::CpuVariants<FillOverFn> kFillOverVariants{&FillOverGeneric, &FillOverAvx2, nullptr};
const FillOverFn kFillOver = kFillOverVariants.For(host::ChosenCpuLevel());

}  // namespace

void MapLuminance(std::uint32_t* pixels, std::size_t count, const std::uint32_t* table) {
  kMap(pixels, count, table);
}
const host::CpuVariants<MapLuminanceFn>& MapLuminanceVariants() { return kMapVariants; }
// Reads the same kMapLevel that selected kMap, so the reported name cannot drift from the function
// in use.
const char* MapLuminanceVersion() { return host::CpuLevelName(kMapLevel); }

void FillOver(std::uint32_t* pixels, std::size_t count, std::uint32_t colour) { kFillOver(pixels, count, colour); }
const host::CpuVariants<FillOverFn>& FillOverVariants() { return kFillOverVariants; }

// The indirect call is made once per run of n pixels, not per pixel, so longer runs spread its
// cost.
void Grayscale(float* r, float* g, float* b, std::size_t n, float fade) { kFloat.grayscale(r, g, b, n, fade); }
void Gradient(float* r, float* g, float* b, std::size_t n, const Rgb* ramp, float s) {
  kFloat.gradient(r, g, b, n, ramp, s);
}
void Dark(float* r, float* g, float* b, std::size_t n, const float* curve, float invert, float s) {
  kFloat.dark(r, g, b, n, curve, invert, s);
}
void Unpack(const std::uint32_t* px, std::size_t n, float* r, float* g, float* b) { kFloat.unpack(px, n, r, g, b); }
void Pack(const float* r, const float* g, const float* b, std::size_t n, std::uint32_t* px, const std::uint32_t* table) {
  kFloat.pack(r, g, b, n, px, table);
}
const host::CpuVariants<FloatKernelsPtr>& FloatKernelVariants() { return kFloatVariants; }

}  // namespace render::kernels

#undef QZ_AVX2
#undef QZ_INLINE
