/*
 * Turns a run of brightness bytes into opaque 32-bit pixels by scaling one level with three
 * channel factors. ExpandTinted chooses the AVX2 or the plain loop on its first call and hands
 * back the same pointer afterwards. For factors up to 256 both loops do the same integer
 * arithmetic, so their pixels match bit for bit.
 */
#include "platform/camera/wall_kernels.h"

#include <immintrin.h>

#include "platform/camera/sprite_kernels.h"

namespace camera::kernels {

void ExpandTintedGeneric(const std::uint8_t* level, std::uint32_t* out, int count, const std::array<std::uint16_t, 3>& tint) {
  const std::uint32_t r = tint[0], g = tint[1], b = tint[2];
  for (int i = 0; i < count; ++i) {
    const std::uint32_t v = level[i];
    // Adding 128 before the shift rounds to nearest: level 3 with factor 128 gives 384 + 128 =
    // 512, so 2 and not 1.
    out[i] = ((v * r + 128) >> 8) | ((v * g + 128) >> 8) << 8 | ((v * b + 128) >> 8) << 16 | 0xff000000u;
  }
}

#define QZ_AVX2 __attribute__((target("avx2")))

namespace {
// Level 255 with factor 256 gives 65280, or 65408 with half added, which still fits an unsigned
// 16-bit lane; a larger factor could wrap.
QZ_AVX2 inline __m256i Tint16(__m256i v, __m256i k, __m256i half) {
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(v, k), half), 8);
}
}  // namespace

// Sixteen pixels a step: the three channels in 16-bit lanes, interleaved back into pixels.
QZ_AVX2 void ExpandTintedAvx2(const std::uint8_t* level, std::uint32_t* out, int count,
                              const std::array<std::uint16_t, 3>& tint) {
  const __m256i half = _mm256_set1_epi16(128), alpha = _mm256_set1_epi16(static_cast<short>(0xff00));
  const __m256i kr = _mm256_set1_epi16(static_cast<short>(tint[0])), kg = _mm256_set1_epi16(static_cast<short>(tint[1]));
  const __m256i kb = _mm256_set1_epi16(static_cast<short>(tint[2]));
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m256i v = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(level + i)));
    const __m256i rg = _mm256_or_si256(Tint16(v, kr, half), _mm256_slli_epi16(Tint16(v, kg, half), 8));
    const __m256i ba = _mm256_or_si256(Tint16(v, kb, half), alpha);
    const __m256i lo = _mm256_unpacklo_epi16(rg, ba), hi = _mm256_unpackhi_epi16(rg, ba);  // 0-3, 8-11 | 4-7, 12-15
    // Unpacking stays within each 128-bit half, so 0x20 joins the low halves (pixels 0-7) and 0x31
    // the high ones (8-15).
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_permute2x128_si256(lo, hi, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i + 8), _mm256_permute2x128_si256(lo, hi, 0x31));
  }
  ExpandTintedGeneric(level + i, out + i, count - i, tint);
}

ExpandTintedFn ExpandTinted() {
  static const ExpandTintedFn chosen = HasAvx2() ? &ExpandTintedAvx2 : &ExpandTintedGeneric;
  return chosen;
}

}  // namespace camera::kernels
