// GCC 12's AVX-512 intrinsics pass themselves an undefined operand and then warn that it may
// be uninitialised when inlined here (a false positive of that compiler).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <immintrin.h>

#include <cstring>

#include "platform/render/luma_table_avx512.h"
#include "platform/render/pixel.h"
#include "platform/render/turn_scale_steps.h"

// Eight pixels a step. Unpacked to 16 bits, pixels 0, 1, 4, 5 sit in the low half and 2, 3,
// 6, 7 in the high half (the lanes of unpacklo/unpackhi); lines keep that order and the final
// pack restores it. Each function carries the target itself: lambdas do not inherit it, and a
// whole file built for AVX2 could lend AVX2 copies of shared inline code to the generic path.
#define QZ_AVX2 __attribute__((target("avx2")))

namespace render::turn_scale {
namespace {

// The line's blocks start at the plan's block `from`.
QZ_AVX2 void MakeLine(const std::uint32_t* run, const TurnScalePlan::Blocks& taps, int from, int blocks,
                      std::int16_t* line) {
  const int* base = reinterpret_cast<const int*>(run);
  const __m256i zero = _mm256_setzero_si256();
  for (int k = 0; k < blocks; ++k) {
    const int j = from + k;
    const __m256i i0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(taps.tap0.data() + j * kBlock));
    const __m256i i1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(taps.tap1.data() + j * kBlock));
    __m256i a, b;
    if (const int window = taps.window[static_cast<std::size_t>(j)]; window >= 0) {
      const __m256i texels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + window));
      a = _mm256_permutevar8x32_epi32(texels, i0);
      b = _mm256_permutevar8x32_epi32(texels, i1);
    } else {
      a = _mm256_i32gather_epi32(base, i0, 4);
      b = _mm256_i32gather_epi32(base, i1, 4);
    }
    const __m256i* w = reinterpret_cast<const __m256i*>(taps.weights.data() + j * 32);
    const __m256i aLow = _mm256_unpacklo_epi8(a, zero), aHigh = _mm256_unpackhi_epi8(a, zero);
    const __m256i bLow = _mm256_unpacklo_epi8(b, zero), bHigh = _mm256_unpackhi_epi8(b, zero);
    const __m256i low = _mm256_add_epi16(_mm256_slli_epi16(aLow, 6),
        _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(bLow, aLow), 7), _mm256_loadu_si256(w)));
    const __m256i high = _mm256_add_epi16(_mm256_slli_epi16(aHigh, 6),
        _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(bHigh, aHigh), 7), _mm256_loadu_si256(w + 1)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + 32 * k), low);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + 32 * k + 16), high);
  }
}

// How Turn reads texels: eight of a row at a time (as 32-bit words) or one.
struct Colour {
  static constexpr int kBytes = 4;
  QZ_AVX2 static __m256i Eight(const std::uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
  static std::uint32_t One(const std::uint8_t* p) {
    std::uint32_t texel;
    std::memcpy(&texel, p, 4);
    return texel;
  }
};
// 256 times the luminance of RGBA texels: Luma8 of pixel.h before its rounding and shift.
struct Luma {
  static constexpr int kBytes = 4;
  QZ_AVX2 static __m256i Eight(const std::uint8_t* p) {
    const __m256i lowMask = _mm256_set1_epi32(0x00ff00ff);
    const __m256i t = Colour::Eight(p);
    const __m256i rb = _mm256_and_si256(t, lowMask);
    const __m256i ga = _mm256_and_si256(_mm256_srli_epi32(t, 8), lowMask);
    return _mm256_add_epi32(_mm256_madd_epi16(rb, _mm256_set1_epi32(29 << 16 | 77)),
                            _mm256_madd_epi16(ga, _mm256_set1_epi32(150)));
  }
  static std::uint32_t One(const std::uint8_t* p) {
    const std::uint32_t t = Colour::One(p);
    return 77u * (t & 0xffu) + 150u * ((t >> 8) & 0xffu) + 29u * ((t >> 16) & 0xffu);
  }
};
// A plane of luminance, one byte a texel, on Luma's scale.
struct Plane {
  static constexpr int kBytes = 1;
  QZ_AVX2 static __m256i Eight(const std::uint8_t* p) {
    return _mm256_slli_epi32(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))), 8);
  }
  static std::uint32_t One(const std::uint8_t* p) { return static_cast<std::uint32_t>(*p) << 8; }
};

// out[c * rows + r] = source row rowFirst + r, column first + c: 8 x 8 blocks turned in
// registers, the ragged edges texel by texel; each texel as Texels reads it.
template <class Texels>
QZ_AVX2 void Turn(const std::uint8_t* source, std::size_t sourceStride, int sourceWidth, int rowFirst, int rows,
                  int first, int count, std::uint32_t* out) {
  const std::size_t run = static_cast<std::size_t>(rows);
  auto at = [&](int r, int c) {
    return source + static_cast<std::size_t>(rowFirst + r) * sourceStride +
           static_cast<std::size_t>(first + c) * Texels::kBytes;
  };
  // Whole blocks may pass `count` while the source has the columns: into the room left.
  const int blockColumns = std::min((count + kBlock - 1) / kBlock * kBlock, (sourceWidth - first) / kBlock * kBlock);
  const int blockRows = rows / kBlock * kBlock;
  for (int r = 0; r < blockRows; r += kBlock)
    for (int c = 0; c < blockColumns; c += kBlock) {
      __m256i v[8];
      for (int k = 0; k < 8; ++k) v[k] = Texels::Eight(at(r + k, c));
      const __m256i t0 = _mm256_unpacklo_epi32(v[0], v[1]), t1 = _mm256_unpackhi_epi32(v[0], v[1]);
      const __m256i t2 = _mm256_unpacklo_epi32(v[2], v[3]), t3 = _mm256_unpackhi_epi32(v[2], v[3]);
      const __m256i t4 = _mm256_unpacklo_epi32(v[4], v[5]), t5 = _mm256_unpackhi_epi32(v[4], v[5]);
      const __m256i t6 = _mm256_unpacklo_epi32(v[6], v[7]), t7 = _mm256_unpackhi_epi32(v[6], v[7]);
      const __m256i u0 = _mm256_unpacklo_epi64(t0, t2), u1 = _mm256_unpackhi_epi64(t0, t2);
      const __m256i u2 = _mm256_unpacklo_epi64(t1, t3), u3 = _mm256_unpackhi_epi64(t1, t3);
      const __m256i u4 = _mm256_unpacklo_epi64(t4, t6), u5 = _mm256_unpackhi_epi64(t4, t6);
      const __m256i u6 = _mm256_unpacklo_epi64(t5, t7), u7 = _mm256_unpackhi_epi64(t5, t7);
      const __m256i o[8] = {_mm256_permute2x128_si256(u0, u4, 0x20), _mm256_permute2x128_si256(u1, u5, 0x20),
                            _mm256_permute2x128_si256(u2, u6, 0x20), _mm256_permute2x128_si256(u3, u7, 0x20),
                            _mm256_permute2x128_si256(u0, u4, 0x31), _mm256_permute2x128_si256(u1, u5, 0x31),
                            _mm256_permute2x128_si256(u2, u6, 0x31), _mm256_permute2x128_si256(u3, u7, 0x31)};
      for (int k = 0; k < 8; ++k)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + static_cast<std::size_t>(c + k) * run + r), o[k]);
    }
  auto single = [&](int r, int c) { out[static_cast<std::size_t>(c) * run + r] = Texels::One(at(r, c)); };
  for (int c = blockColumns; c < count; ++c)
    for (int r = 0; r < rows; ++r) single(r, c);
  for (int c = 0; c < std::min(count, blockColumns); ++c)
    for (int r = blockRows; r < rows; ++r) single(r, c);
}

QZ_AVX2 inline __m256i BlendBlock(const std::int16_t* first, const std::int16_t* second, __m256i weight, bool blend) {
  const __m256i half = _mm256_set1_epi16(32);
  const __m256i* f = reinterpret_cast<const __m256i*>(first);
  const __m256i* s = reinterpret_cast<const __m256i*>(second);
  __m256i low = _mm256_loadu_si256(f), high = _mm256_loadu_si256(f + 1);
  if (blend) {
    low = _mm256_add_epi16(low, _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(_mm256_loadu_si256(s), low), 1), weight));
    high = _mm256_add_epi16(high, _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(_mm256_loadu_si256(s + 1), high), 1), weight));
  }
  low = _mm256_srli_epi16(_mm256_add_epi16(low, half), 6);
  high = _mm256_srli_epi16(_mm256_add_epi16(high, half), 6);
  return _mm256_packus_epi16(low, high);
}

QZ_AVX2 void BlendRow(const std::int16_t* first, const std::int16_t* second, int w, int cols, std::uint32_t* out) {
  const __m256i weight = _mm256_set1_epi16(static_cast<short>(w));
  const int whole = cols / kBlock;
  for (int j = 0; j < whole; ++j)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j * kBlock),
                        BlendBlock(first + 32 * j, second + 32 * j, weight, w != 0));
  if (whole * kBlock < cols) {
    alignas(32) std::uint32_t rest[kBlock];
    _mm256_store_si256(reinterpret_cast<__m256i*>(rest), BlendBlock(first + 32 * whole, second + 32 * whole, weight, w != 0));
    std::memcpy(out + whole * kBlock, rest, static_cast<std::size_t>(cols - whole * kBlock) * 4);
  }
}

// A line of luminance: one value per pixel in the 6-bit fraction of the colour lines, blended
// with the same taps and the same arithmetic as MakeLine, from runs on Luma's scale.
QZ_AVX2 void MakeLumaLine(const std::uint32_t* run, const TurnScalePlan::Blocks& taps, const std::int16_t* rowWeight,
                          int from, int blocks, std::int16_t* line) {
  const int* base = reinterpret_cast<const int*>(run);
  const __m256i two = _mm256_set1_epi32(2);
  for (int k = 0; k < blocks; ++k) {
    const int j = from + k;
    const __m256i i0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(taps.tap0.data() + j * kBlock));
    const __m256i i1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(taps.tap1.data() + j * kBlock));
    __m256i a, b;
    if (const int window = taps.window[static_cast<std::size_t>(j)]; window >= 0) {
      const __m256i texels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + window));
      a = _mm256_permutevar8x32_epi32(texels, i0);
      b = _mm256_permutevar8x32_epi32(texels, i1);
    } else {
      a = _mm256_i32gather_epi32(base, i0, 4);
      b = _mm256_i32gather_epi32(base, i1, 4);
    }
    // From 8 bits below the level to the lines' 6.
    a = _mm256_srli_epi32(_mm256_add_epi32(a, two), 2);
    b = _mm256_srli_epi32(_mm256_add_epi32(b, two), 2);
    const __m256i w = _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rowWeight + j * kBlock)));
    // (b - a) << 1 and the weight both fit 16 bits: this is _mm256_mulhi_epi16 in 32-bit lanes.
    const __m256i step = _mm256_srai_epi32(_mm256_mullo_epi32(_mm256_slli_epi32(_mm256_sub_epi32(b, a), 1), w), 16);
    const __m256i v = _mm256_add_epi32(a, step);
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi32(v, v), 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(line + kBlock * k), _mm256_castsi256_si128(packed));
  }
}

// Sixteen levels of a row, one per 16-bit lane: the two lines blended as BlendBlock does,
// rounded to a level (clamped as the colour path's pack saturates).
QZ_AVX2 inline __m256i LumaLevels16(const std::int16_t* first, const std::int16_t* second, __m256i weight, bool blend) {
  __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first));
  if (blend) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(second));
    v = _mm256_add_epi16(v, _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(s, v), 1), weight));
  }
  return _mm256_min_epu16(_mm256_srli_epi16(_mm256_add_epi16(v, _mm256_set1_epi16(32)), 6), _mm256_set1_epi16(255));
}

// A row looked up in the opaque table, sixteen levels a step. Scalar loads: measured here,
// the whole one-pass strip is about a tenth faster than with two gathers a step.
QZ_AVX2 void LumaRowAvx2(const std::int16_t* first, const std::int16_t* second, int w, int cols,
                         const std::uint32_t* opaque, std::uint32_t* out) {
  const __m256i weight = _mm256_set1_epi16(static_cast<short>(w));
  const bool blend = w != 0;
  int j = 0;
  alignas(32) std::uint16_t level[16];
  for (; j + 16 <= cols; j += 16) {
    _mm256_store_si256(reinterpret_cast<__m256i*>(level), LumaLevels16(first + j, second + j, weight, blend));
    for (int k = 0; k < 16; ++k) out[j + k] = opaque[level[k]];
  }
  if (j < cols) {
    _mm256_store_si256(reinterpret_cast<__m256i*>(level), LumaLevels16(first + j, second + j, weight, blend));
    for (int k = 0; k < cols - j; ++k) out[j + k] = opaque[level[k]];
  }
}

template <class Texels>
QZ_AVX2 void ThroughTableAvx2(const TurnScalePlan& plan, const std::uint8_t* source, std::size_t sourceStride,
                              int x0, int y0, int cols, int rows, std::uint32_t* destination,
                              std::size_t destinationStride, const std::uint32_t* table) {
  std::uint32_t opaque[256];
  for (int i = 0; i < 256; ++i) opaque[i] = table[i] | kAlphaMask;
  const int blocks = (cols + kBlock - 1) / kBlock;
  const int from = x0 / kBlock;
  // Room for the last step of sixteen to be read whole.
  const std::size_t lineValues = static_cast<std::size_t>(blocks) * kBlock + 16;
  Run(
      plan, y0, rows, destination, destinationStride, lineValues,
      [&](int first, int count, std::uint32_t* out) {
        Turn<Texels>(source, sourceStride, plan.sourceWidth, plan.rowFirst, plan.rowCount, first, count, out);
      },
      [&](const std::uint32_t* run, std::int16_t* line) {
        MakeLumaLine(run, plan.blocks, plan.rowWeight.data(), from, blocks, line);
      },
      [&](const std::int16_t* a, const std::int16_t* b, int w, std::uint32_t* out) {
        LumaRowAvx2(a, b, w, cols, opaque, out);
      });
}

// MakeLumaLine sixteen values a step where both blocks of a step read a window (the two
// windows side by side in one vector); the same arithmetic, so the same values.
QZ_AVX512 void MakeLumaLineAvx512(const std::uint32_t* run, const TurnScalePlan::Blocks& taps,
                                  const std::int16_t* rowWeight, int from, int blocks, std::int16_t* line) {
  const int* base = reinterpret_cast<const int*>(run);
  const __m512i two = _mm512_set1_epi32(2);
  const __m512i upper = _mm512_set_epi32(8, 8, 8, 8, 8, 8, 8, 8, 0, 0, 0, 0, 0, 0, 0, 0);
  int k = 0;
  for (; k + 1 < blocks; k += 2) {
    const int j = from + k;
    const int w0 = taps.window[static_cast<std::size_t>(j)], w1 = taps.window[static_cast<std::size_t>(j) + 1];
    if (w0 < 0 || w1 < 0) {
      MakeLumaLine(run, taps, rowWeight, j, 2, line + kBlock * k);
      continue;
    }
    const __m512i texels = _mm512_mask_broadcast_i64x4(
        _mm512_broadcast_i64x4(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + w0))), 0xf0,
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + w1)));
    const __m512i i0 = _mm512_add_epi32(_mm512_loadu_si512(taps.tap0.data() + j * kBlock), upper);
    const __m512i i1 = _mm512_add_epi32(_mm512_loadu_si512(taps.tap1.data() + j * kBlock), upper);
    const __m512i a = _mm512_srli_epi32(_mm512_add_epi32(_mm512_permutexvar_epi32(i0, texels), two), 2);
    const __m512i b = _mm512_srli_epi32(_mm512_add_epi32(_mm512_permutexvar_epi32(i1, texels), two), 2);
    const __m512i w = _mm512_cvtepi16_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(rowWeight + j * kBlock)));
    const __m512i step = _mm512_srai_epi32(_mm512_mullo_epi32(_mm512_slli_epi32(_mm512_sub_epi32(b, a), 1), w), 16);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + kBlock * k), _mm512_cvtepi32_epi16(_mm512_add_epi32(a, step)));
  }
  if (k < blocks) MakeLumaLine(run, taps, rowWeight, from + k, 1, line + kBlock * k);
}

// Thirty-two values of a row: the two lines blended as BlendBlock does, rounded to a level
// (clamped as the colour path's pack saturates).
QZ_AVX512 inline __m512i LumaLevels(const std::int16_t* first, const std::int16_t* second, __m512i weight, bool blend) {
  __m512i v = _mm512_loadu_si512(first);
  if (blend) {
    const __m512i s = _mm512_loadu_si512(second);
    v = _mm512_add_epi16(v, _mm512_mulhi_epi16(_mm512_slli_epi16(_mm512_sub_epi16(s, v), 1), weight));
  }
  return _mm512_min_epu16(_mm512_srli_epi16(_mm512_add_epi16(v, _mm512_set1_epi16(32)), 6), _mm512_set1_epi16(255));
}

// Sixty-four pixels a step, looked up in the table, opaque; the ragged end through masked
// stores (the lines have room for the whole step).
QZ_AVX512 void LumaRow(const std::int16_t* first, const std::int16_t* second, int w, int cols,
                       const LumaTableAvx512& table, std::uint32_t* out) {
  const __m512i weight = _mm512_set1_epi16(static_cast<short>(w));
  // The low byte of each 16-bit level: byte 2i of the pair of vectors.
  const __m512i even = _mm512_add_epi8(LumaTableAvx512::Ramp(), LumaTableAvx512::Ramp());
  for (int j = 0; j < cols; j += 64) {
    const __m512i levels = _mm512_permutex2var_epi8(LumaLevels(first + j, second + j, weight, w != 0), even,
                                                    LumaLevels(first + j + 32, second + j + 32, weight, w != 0));
    __m512i c[4];
    table.Expand(levels, 0xff, c);
    for (int k = 0; k < 4; ++k) {
      const int left = cols - j - 16 * k;
      if (left >= 16)
        _mm512_storeu_si512(out + j + 16 * k, c[k]);
      else if (left > 0)
        _mm512_mask_storeu_epi32(out + j + 16 * k, static_cast<__mmask16>((1u << left) - 1), c[k]);
    }
  }
}

template <class Texels>
QZ_AVX512 void ThroughTable(const TurnScalePlan& plan, const std::uint8_t* source, std::size_t sourceStride, int x0,
                            int y0, int cols, int rows, std::uint32_t* destination, std::size_t destinationStride,
                            const std::uint32_t* table) {
  const LumaTableAvx512 lookup(table);
  const int blocks = (cols + kBlock - 1) / kBlock;
  const int from = x0 / kBlock;
  // Room for the last step of sixty-four to be read whole.
  const std::size_t lineValues = static_cast<std::size_t>(blocks) * kBlock + 64;
  Run(
      plan, y0, rows, destination, destinationStride, lineValues,
      [&](int first, int count, std::uint32_t* out) {
        Turn<Texels>(source, sourceStride, plan.sourceWidth, plan.rowFirst, plan.rowCount, first, count, out);
      },
      [&](const std::uint32_t* run, std::int16_t* line) {
        MakeLumaLineAvx512(run, plan.blocks, plan.rowWeight.data(), from, blocks, line);
      },
      [&](const std::int16_t* a, const std::int16_t* b, int w, std::uint32_t* out) {
        LumaRow(a, b, w, cols, lookup, out);
      });
}

}  // namespace

bool TurnScaleThroughTableAvx512(const TurnScalePlan& plan, const LumaSource& source, int x0, int y0, int cols,
                                 int rows, std::uint32_t* destination, std::size_t destinationStride,
                                 const std::uint32_t* table) {
  // The plan's blocks start at the box's left edge; other clips take the general path.
  if (x0 % kBlock) return false;
  if (!RangeValid(plan, x0, y0, cols, rows)) return true;
  if (source.kind == LumaSource::Kind::Plane)
    ThroughTable<Plane>(plan, source.bytes, source.stride, x0, y0, cols, rows, destination, destinationStride, table);
  else
    ThroughTable<Luma>(plan, source.bytes, source.stride, x0, y0, cols, rows, destination, destinationStride, table);
  return true;
}

bool TurnScaleThroughTableAvx2(const TurnScalePlan& plan, const LumaSource& source, int x0, int y0, int cols,
                               int rows, std::uint32_t* destination, std::size_t destinationStride,
                               const std::uint32_t* table) {
  if (x0 % kBlock) return false;
  if (!RangeValid(plan, x0, y0, cols, rows)) return true;
  if (source.kind == LumaSource::Kind::Plane)
    ThroughTableAvx2<Plane>(plan, source.bytes, source.stride, x0, y0, cols, rows, destination, destinationStride,
                            table);
  else
    ThroughTableAvx2<Luma>(plan, source.bytes, source.stride, x0, y0, cols, rows, destination, destinationStride,
                           table);
  return true;
}

void TurnScaleAvx2(const TurnScalePlan& plan, const std::uint8_t* source, std::size_t sourceStride, int x0,
                   int y0, int cols, int rows, std::uint32_t* destination, std::size_t destinationStride) {
  if (!RangeValid(plan, x0, y0, cols, rows)) return;
  const int blocks = (cols + kBlock - 1) / kBlock;
  // The plan's blocks start at the box's left edge; a clip elsewhere gets blocks of its own.
  TurnScalePlan shifted;
  if (x0 % kBlock) {
    shifted.width = plan.width - x0;
    shifted.row0.assign(plan.row0.begin() + x0, plan.row0.end());
    shifted.row1.assign(plan.row1.begin() + x0, plan.row1.end());
    shifted.rowWeight.assign(plan.rowWeight.begin() + x0, plan.rowWeight.end());
    SpreadTaps(shifted);
  }
  const TurnScalePlan::Blocks& taps = x0 % kBlock ? shifted.blocks : plan.blocks;
  const int from = x0 % kBlock ? 0 : x0 / kBlock;
  Run(
      plan, y0, rows, destination, destinationStride, static_cast<std::size_t>(blocks) * kBlock * 4,
      [&](int first, int count, std::uint32_t* out) {
        Turn<Colour>(source, sourceStride, plan.sourceWidth, plan.rowFirst, plan.rowCount, first, count, out);
      },
      [&](const std::uint32_t* run, std::int16_t* line) { MakeLine(run, taps, from, blocks, line); },
      [&](const std::int16_t* a, const std::int16_t* b, int w, std::uint32_t* out) { BlendRow(a, b, w, cols, out); });
}

}  // namespace render::turn_scale

#undef QZ_AVX2
