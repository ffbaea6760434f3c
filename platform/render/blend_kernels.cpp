/*
 * Blends a row of premultiplied pixels over another, four at a time in SSE2, with OverOne
 * finishing the last zero to three. Both paths use the same rounding, so a pixel's result does not
 * depend on its place in the row.
 */
#include "platform/render/blend_kernels.h"

#include <emmintrin.h>

#include <algorithm>

namespace render::kernels {
namespace {

// Works channel by channel, alpha included. With d = 200, source alpha 128 and source channel 64:
// t = 200 * 127 + 128 = 25528, (25528 + 99) >> 8 = 100, and the result is 164.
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

}  // namespace

void OverPremultiplied(std::uint32_t* dst, const std::uint32_t* src, std::size_t count) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i half = _mm_set1_epi16(0x80);
  const __m128i ones = _mm_set1_epi16(0xff);
  const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xff000000u));
  // d * (255 - a) with pixman's MUL_UN8 rounding: t = d * ia + 128, (t + (t >> 8)) >> 8.
  auto scale = [&](__m128i d, __m128i s) {
    // Spreads each pixel's alpha word over its four channels, so one multiply scales them all.
    __m128i a = _mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3));
    a = _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(ones, a)), half);
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
  };
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i alpha = _mm_and_si128(s, alphaMask);
    // Tests the whole pixel, not just alpha: colour with zero alpha still adds light to dst.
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

}  // namespace render::kernels
