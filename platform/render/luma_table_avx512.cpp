/*
 * Recolours pixels in place: each takes the table's colour for its luminance and keeps its own
 * alpha. The table is loaded into registers once per call and serves all three loops' widths.
 */
#include "platform/render/luma_table_avx512.h"

#include "platform/render/pixel.h"

namespace render {

namespace kernels {

namespace {

// colour | (p & alpha), the colour's byte 3 being zero.
QZ_AVX512 inline __m512i Mapped(const LumaTableAvx512& lookup, __m512i p) {
  // 0xf8 is the truth table of A | (B & C): bits 4 to 7 cover A, bit 3 covers B and C without A.
  return _mm512_ternarylogic_epi32(lookup.Look(LumaTableAvx512::Levels(p)), p,
                                   _mm512_set1_epi32(static_cast<int>(kAlphaMask)), 0xf8);
}

}  // namespace

// Sixty-four pixels a step, then sixteen; the ragged end through masked loads and stores.
QZ_AVX512 void MapLuminanceAvx512(std::uint32_t* pixels, std::size_t count, const std::uint32_t* table) {
  const LumaTableAvx512 lookup(table);
  const __m512i alpha = _mm512_set1_epi32(static_cast<int>(kAlphaMask));
  std::size_t i = 0;
  for (; i + 64 <= count; i += 64) {
    __m512i p[4], c[4];
    for (int k = 0; k < 4; ++k) p[k] = _mm512_loadu_si512(pixels + i + 16 * k);
    lookup.Expand(LumaTableAvx512::Levels(p), 0, c);
    for (int k = 0; k < 4; ++k)
      _mm512_storeu_si512(pixels + i + 16 * k, _mm512_ternarylogic_epi32(c[k], p[k], alpha, 0xf8));
  }
  for (; i + 16 <= count; i += 16) {
    const __m512i p = _mm512_loadu_si512(pixels + i);
    _mm512_storeu_si512(pixels + i, Mapped(lookup, p));
  }
  if (i < count) {
    // One to fifteen pixels remain, so the shift stays in range; five give 0x1f. Memory past
    // `count` is not written.
    const __mmask16 rest = static_cast<__mmask16>((1u << (count - i)) - 1);
    const __m512i p = _mm512_maskz_loadu_epi32(rest, pixels + i);
    _mm512_mask_storeu_epi32(pixels + i, rest, Mapped(lookup, p));
  }
}

}  // namespace kernels
}  // namespace render
