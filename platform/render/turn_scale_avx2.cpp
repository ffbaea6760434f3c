#include <immintrin.h>

#include <cstring>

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

// out[c * rows + r] = source row rowFirst + r, column first + c: 8 x 8 blocks turned in
// registers, the ragged edges texel by texel.
QZ_AVX2 void Turn(const std::uint8_t* source, std::size_t sourceStride, int sourceWidth, int rowFirst, int rows,
                  int first, int count, std::uint32_t* out) {
  const std::size_t run = static_cast<std::size_t>(rows);
  auto at = [&](int r, int c) {
    return source + static_cast<std::size_t>(rowFirst + r) * sourceStride + static_cast<std::size_t>(first + c) * 4;
  };
  // Whole blocks may pass `count` while the source has the columns: into the room left.
  const int blockColumns = std::min((count + kBlock - 1) / kBlock * kBlock, (sourceWidth - first) / kBlock * kBlock);
  const int blockRows = rows / kBlock * kBlock;
  for (int r = 0; r < blockRows; r += kBlock)
    for (int c = 0; c < blockColumns; c += kBlock) {
      __m256i v[8];
      for (int k = 0; k < 8; ++k) v[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at(r + k, c)));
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
  auto single = [&](int r, int c) { std::memcpy(out + static_cast<std::size_t>(c) * run + r, at(r, c), 4); };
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

}  // namespace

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
        Turn(source, sourceStride, plan.sourceWidth, plan.rowFirst, plan.rowCount, first, count, out);
      },
      [&](const std::uint32_t* run, std::int16_t* line) { MakeLine(run, taps, from, blocks, line); },
      [&](const std::int16_t* a, const std::int16_t* b, int w, std::uint32_t* out) { BlendRow(a, b, w, cols, out); });
}

}  // namespace render::turn_scale

#undef QZ_AVX2
