/*
 * Blends or copies rows of 32-bit premultiplied pixels, with a baseline and an AVX2 version of
 * each operation. The public functions call through pointers picked once from the variant tables
 * for the chosen CPU level. The blend versions must give identical bytes, since the AVX2 loop
 * leaves its last pixels to the SSE2 loop, which leaves its own to OverOne. A change to the
 * rounding therefore has to be made in OverOne, the scale lambda and Scale16 together.
 */
#include "platform/render/blend_kernels.h"

#include <immintrin.h>

#include <algorithm>

// Allows AVX2 instructions in the marked function alone, so the rest of the file still runs on
// CPUs without them. A marked function may be called only where AVX2 is present.
#define QZ_AVX2 __attribute__((target("avx2")))

namespace render::kernels {
namespace {

// The reference arithmetic for one pixel, with alpha in the top byte. For a channel d = 200 under
// alpha 128 and source 64: t = 200 * 127 + 128 = 25528, (25528 + 99) >> 8 = 100, and 100 + 64 =
// 164. The min stops a source channel larger than its alpha from carrying into the next channel.
std::uint32_t OverOne(std::uint32_t d, std::uint32_t s) {
  const std::uint32_t inverse = 255 - (s >> 24);
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const std::uint32_t t = ((d >> shift) & 0xffu) * inverse + 0x80;
    const std::uint32_t c = ((t + (t >> 8)) >> 8) + ((s >> shift) & 0xffu);
    out |= std::min(c, 255u) << shift;
  }
  return out;
}

// Four pixels a step (SSE2), the rest one by one.
void OverGeneric(std::uint32_t* dst, const std::uint32_t* src, std::size_t count) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i half = _mm_set1_epi16(0x80);
  const __m128i ones = _mm_set1_epi16(0xff);
  const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xff000000u));
  // d * (255 - a) with pixman's MUL_UN8 rounding: t = d * ia + 128, (t + (t >> 8)) >> 8.
  auto scale = [&](__m128i d, __m128i s) {
    // Copies each pixel's alpha word over its four channel words; the low shuffle serves the first
    // pixel, the high one the second.
    __m128i a = _mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3));
    a = _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
    // Fits unsigned 16 bits at the extreme: 255 * 255 + 128 = 65153, and adding its high byte 254
    // gives 65407. The shifts must stay logical, as such values have the sign bit set.
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(ones, a)), half);
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
  };
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i alpha = _mm_and_si128(s, alphaMask);
    // Tests the whole pixel, not just alpha: a pixel with alpha 0 but some colour still adds light
    // to dst.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xffff) continue;  // all clear
    __m128i* at = reinterpret_cast<__m128i*>(dst + i);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaMask)) == 0xffff) {  // all opaque
      _mm_storeu_si128(at, s);
      continue;
    }
    const __m128i d = _mm_loadu_si128(at);
    const __m128i lo = scale(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(s, zero));
    const __m128i hi = scale(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(s, zero));
    _mm_storeu_si128(at, _mm_adds_epu8(_mm_packus_epi16(lo, hi), s));
  }
  for (; i < count; ++i)
    if (src[i] != 0) dst[i] = OverOne(dst[i], src[i]);
}

QZ_AVX2 inline __m256i Scale16(__m256i d, __m256i s) {
  __m256i a = _mm256_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3));
  a = _mm256_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
  const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(d, _mm256_sub_epi16(_mm256_set1_epi16(0xff), a)),
                                     _mm256_set1_epi16(0x80));
  return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

// Eight pixels a step, the same arithmetic; the generic loop takes the rest.
QZ_AVX2 void OverAvx2(std::uint32_t* dst, const std::uint32_t* src, std::size_t count) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xff000000u));
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    if (_mm256_testz_si256(s, s)) continue;  // all clear
    __m256i* at = reinterpret_cast<__m256i*>(dst + i);
    const __m256i alpha = _mm256_and_si256(s, alphaMask);
    // -1 is all 32 mask bits set, that is, all eight alphas are 255.
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, alphaMask)) == -1) {  // all opaque
      _mm256_storeu_si256(at, s);
      continue;
    }
    const __m256i d = _mm256_loadu_si256(at);
    // Unpack and pack both work within each 128-bit half, so they undo each other and the pixels
    // return to their order without a permute.
    const __m256i lo = Scale16(_mm256_unpacklo_epi8(d, zero), _mm256_unpacklo_epi8(s, zero));
    const __m256i hi = Scale16(_mm256_unpackhi_epi8(d, zero), _mm256_unpackhi_epi8(s, zero));
    _mm256_storeu_si256(at, _mm256_adds_epu8(_mm256_packus_epi16(lo, hi), s));
  }
  OverGeneric(dst + i, src + i, count - i);
}

// Forced inline so that each wrapper compiles the loop for its own instruction set.
[[gnu::always_inline]] inline void CopyOpaqueBody(std::uint32_t* dst, const std::uint32_t* src, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) dst[i] = src[i] | 0xff000000u;
}
void CopyOpaqueGeneric(std::uint32_t* dst, const std::uint32_t* src, std::size_t count) {
  CopyOpaqueBody(dst, src, count);
}
QZ_AVX2 void CopyOpaqueAvx2(std::uint32_t* dst, const std::uint32_t* src, std::size_t count) {
  CopyOpaqueBody(dst, src, count);
}

constexpr host::CpuVariants<OverPremultipliedFn> kOverVariants{&OverGeneric, &OverAvx2, nullptr};
// Chosen during static initialisation and then fixed; tests or callers wanting a particular
// version can go through the variants table.
const OverPremultipliedFn kOver = kOverVariants.For(host::ChosenCpuLevel());
constexpr host::CpuVariants<OverPremultipliedFn> kCopyVariants{&CopyOpaqueGeneric, &CopyOpaqueAvx2, nullptr};
const OverPremultipliedFn kCopy = kCopyVariants.For(host::ChosenCpuLevel());

}  // namespace

void OverPremultiplied(std::uint32_t* dst, const std::uint32_t* src, std::size_t count) { kOver(dst, src, count); }
const host::CpuVariants<OverPremultipliedFn>& OverPremultipliedVariants() { return kOverVariants; }
void CopyOpaque(std::uint32_t* dst, const std::uint32_t* src, std::size_t count) { kCopy(dst, src, count); }
const host::CpuVariants<OverPremultipliedFn>& CopyOpaqueVariants() { return kCopyVariants; }

}  // namespace render::kernels

#undef QZ_AVX2
