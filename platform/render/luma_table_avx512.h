#pragma once
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

// A 256-entry table from luminance to colour held in registers and looked up 64 bytes at a
// time with byte permutes (AVX-512 VBMI), for the kernels that expand luminance into pixels.
// A permute reads 128 entries of one channel, so each channel takes two, one per half of the
// levels; each writes only its channel's bytes of the pixels whose level falls in its half.
// Only for code built with QZ_AVX512 on a processor of host::CpuLevel::Avx512.
#define QZ_AVX512 __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vnni")))

namespace render {

class LumaTableAvx512 {
 public:
  // `table` as EffectChain's: entry i is the colour for level i (its top byte is not read).
  QZ_AVX512 explicit LumaTableAvx512(const std::uint32_t* table) {
    alignas(64) std::uint8_t bytes[3][256];
    for (int i = 0; i < 256; ++i)
      for (int c = 0; c < 3; ++c) bytes[c][i] = static_cast<std::uint8_t>(table[i] >> (8 * c));
    for (int c = 0; c < 3; ++c)
      for (int q = 0; q < 4; ++q) quarter_[c][q] = _mm512_load_si512(bytes[c] + 64 * q);
  }

  // Sixty-four pixels from sixty-four levels (a byte each, in pixel order), into out[0..3] in
  // pixel order, byte 3 of each being `fourth`. One permute per half of a channel serves all
  // sixty-four; the colours then are interleaved into pixels.
  QZ_AVX512 void Expand(__m512i levels, std::uint8_t fourth, __m512i* out) const {
    // Unpacking works within 128 bits: level of pixel 16m + 4l + j moves to byte 16l + 4m + j,
    // so that the unpacked pixels come out in order.
    // (The zero-masking forms here and below keep GCC 12 from warning about its own
    // undefined pass-through operands.)
    levels = _mm512_maskz_permutexvar_epi32(0xffff, _mm512_set_epi32(15, 11, 7, 3, 14, 10, 6, 2, 13, 9, 5, 1, 12, 8, 4, 0),
                                            levels);
    const __mmask64 high = _mm512_movepi8_mask(levels);
    __m512i c[3];
    for (int k = 0; k < 3; ++k)
      c[k] = _mm512_mask_blend_epi8(high, _mm512_permutex2var_epi8(quarter_[k][0], levels, quarter_[k][1]),
                                    _mm512_permutex2var_epi8(quarter_[k][2], levels, quarter_[k][3]));
    const __m512i a = _mm512_set1_epi8(static_cast<char>(fourth));
    const __m512i rgLow = _mm512_unpacklo_epi8(c[0], c[1]), rgHigh = _mm512_unpackhi_epi8(c[0], c[1]);
    const __m512i baLow = _mm512_unpacklo_epi8(c[2], a), baHigh = _mm512_unpackhi_epi8(c[2], a);
    out[0] = _mm512_unpacklo_epi16(rgLow, baLow);
    out[1] = _mm512_unpackhi_epi16(rgLow, baLow);
    out[2] = _mm512_unpacklo_epi16(rgHigh, baHigh);
    out[3] = _mm512_unpackhi_epi16(rgHigh, baHigh);
  }

  // Sixteen pixels from sixteen levels, one in each of bytes 0, 1 and 2 of every 32-bit lane:
  // the table's colours, byte 3 kept as it is.
  QZ_AVX512 __m512i Look(__m512i levels) const {
    // The lanes of each channel, split by the levels' top bit.
    const __m512i top = _mm512_set1_epi8(static_cast<char>(0x80));
    __m512i v = levels;
    for (int c = 0; c < 3; ++c) {
      const __mmask64 lane = 0x1111111111111111ull << c;
      const __mmask64 high = _mm512_mask_test_epi8_mask(lane, v, top);
      const __mmask64 low = _mm512_mask_testn_epi8_mask(lane, v, top);
      // Lanes outside the mask keep their level, so each lane is replaced exactly once.
      v = _mm512_mask2_permutex2var_epi8(quarter_[c][0], v, low, quarter_[c][1]);
      v = _mm512_mask2_permutex2var_epi8(quarter_[c][2], v, high, quarter_[c][3]);
    }
    return v;
  }

  // The luminance of sixteen RGBA pixels as Luma8 of pixel.h computes it, replicated into bytes
  // 0..2 of each lane (for Look), byte 3 zero. 150 does not fit a signed byte: G is weighed
  // twice by 75.
  QZ_AVX512 static __m512i Levels(__m512i pixels) {
    __m512i y = _mm512_dpbusd_epi32(_mm512_set1_epi32(128), pixels, _mm512_set1_epi32(29 << 16 | 75 << 8 | 77));
    y = _mm512_dpbusd_epi32(y, pixels, _mm512_set1_epi32(75 << 8));
    // Byte 1 of each lane is the level (the sum shifted right by 8); shuffles count bytes
    // within 128 bits.
    const __m512i spread = _mm512_set4_epi32(static_cast<int>(0x800d0d0du), static_cast<int>(0x80090909u),
                                             static_cast<int>(0x80050505u), static_cast<int>(0x80010101u));
    return _mm512_shuffle_epi8(y, spread);
  }

  // The levels of sixty-four RGBA pixels (four vectors in pixel order) as Luma8 computes them,
  // one byte each in pixel order (for Expand).
  QZ_AVX512 static __m512i Levels(const __m512i* pixels) {
    __m512i y[4];
    for (int k = 0; k < 4; ++k) {
      y[k] = _mm512_dpbusd_epi32(_mm512_set1_epi32(128), pixels[k], _mm512_set1_epi32(29 << 16 | 75 << 8 | 77));
      y[k] = _mm512_dpbusd_epi32(y[k], pixels[k], _mm512_set1_epi32(75 << 8));
    }
    // Byte 1 of each 32-bit sum is the level: byte 4i + 1 of a pair of vectors. Indices are
    // taken modulo 128, so the upper half of each result repeats its lower half.
    const __m512i pick = _mm512_add_epi8(_mm512_set1_epi8(1), _mm512_slli_epi32(Ramp(), 2));
    const __m512i front = _mm512_permutex2var_epi8(y[0], pick, y[1]);
    const __m512i back = _mm512_permutex2var_epi8(y[2], pick, y[3]);
    return _mm512_mask_blend_epi64(0xf0, front, back);
  }

  // Bytes 0, 1, 2, ... 63.
  QZ_AVX512 static __m512i Ramp() {
    return _mm512_set_epi64(0x3f3e3d3c3b3a3938, 0x3736353433323130, 0x2f2e2d2c2b2a2928, 0x2726252423222120,
                            0x1f1e1d1c1b1a1918, 0x1716151413121110, 0x0f0e0d0c0b0a0908, 0x0706050403020100);
  }

 private:
  __m512i quarter_[3][4];
};

}  // namespace render

namespace render::kernels {

// MapLuminance's AVX-512 version; call only on a processor of host::CpuLevel::Avx512.
void MapLuminanceAvx512(std::uint32_t* pixels, std::size_t count, const std::uint32_t* table);

}  // namespace render::kernels
