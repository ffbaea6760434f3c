/*
 * Draws and finishes frame rows for a synthetic camera picture: it lays a bilinearly sampled
 * sprite over a row, darkens pixels by a mask, adds exposure and noise, and tints a brightness row
 * into colour. Darken has one SSE2 form; the other three come as a baseline and an AVX2 variant
 * that take the same arguments. The AVX2 variants work in blocks of 8 or 16 pixels and hand the
 * rest of the row to the baseline one. The kernels keep no state between calls, and
 * CompositeBilinear, AddNoise and ExpandWall return the variant for the chosen CPU level.
 */
#include "platform/camera/sprite_kernels.h"

#include <immintrin.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/host/cpu_features.h"

namespace camera::kernels {

// Walks the sprite in 16.16 steps and blends each sample as texel + d * (255 - alpha) / 256,
// rounded. The texels must be premultiplied: a channel is then at most alpha and the kept part at
// most 255 - alpha, so the plain sum below can't carry into the next channel.
void CompositeBilinearGeneric(std::uint32_t* row, int count, const std::uint32_t* texels, int width, std::int32_t x,
                              std::int32_t y, std::int32_t dx, std::int32_t dy) {
  for (int i = 0; i < count; ++i, x += dx, y += dy) {
    const std::uint32_t texel = Bilinear(texels, width, x, y);
    // A zero sample leaves the frame pixel exactly as it was, its alpha byte included.
    if (!texel) continue;
    const std::uint32_t d = row[i], k = 255 - (texel >> 24);
    // Red and blue are multiplied together, each with 16 bits of room; the peak is 255 * 255 + 128
    // = 65153. Example: channel 200 under a texel of alpha 128 and channel 64 keeps (200 * 127 +
    // 128) >> 8 = 99 and ends at 163.
    const std::uint32_t rb = (((d & 0x00ff00ff) * k + 0x00800080) >> 8) & 0x00ff00ff;
    const std::uint32_t g = (((d & 0x0000ff00) * k + 0x00008000) >> 8) & 0x0000ff00;
    row[i] = ((rb | g) + (texel & 0x00ffffff)) | 0xff000000u;
  }
}

// Frame pixels p (4 bytes each) times keep / 256 per pixel, keep in 0..256; alpha stays opaque.
void Darken(std::uint32_t* p, const std::uint16_t* keep, int count) {
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u)), zero = _mm_setzero_si128();
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i k = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(keep + i));
    const __m128i k2 = _mm_unpacklo_epi16(k, k);  // k0 k0 k1 k1 k2 k2 k3 k3
    // The second unpack turns k0 k0 k1 k1 into four copies of k0 and four of k1, one for each
    // channel. A keep of 256 gives at most 65280, which still fits 16 bits, and returns the
    // channel unchanged; 128 turns 200 into 100.
    const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(px, zero), _mm_unpacklo_epi32(k2, k2)), 8);
    const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(px, zero), _mm_unpackhi_epi32(k2, k2)), 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), _mm_or_si128(_mm_packus_epi16(lo, hi), opaque));
  }
  // The last one to three pixels, with the same truncating shift, so a pixel's result doesn't
  // depend on its place in the row.
  for (; i < count; ++i) {
    const std::uint32_t d = p[i], k = keep[i];
    p[i] = (((d & 0x00ff00ff) * k >> 8) & 0x00ff00ff) | (((d & 0x0000ff00) * k >> 8) & 0x0000ff00) | 0xff000000u;
  }
}

// The exposure and the sensor noise on one frame row: every channel times gain / 256, plus the
// luminance noise, plus the colour noise on red and minus it on blue, clamped; alpha opaque.
void AddNoiseSse2(std::uint32_t* p, int count, int gain, const std::int8_t* luma, const std::int8_t* chroma) {
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u)), zero = _mm_setzero_si128();
  const __m128i g = _mm_set1_epi16(static_cast<short>(gain));
  const __m128i red = _mm_set1_epi32(0x000000ff), blue = _mm_set1_epi32(0x00ff0000), colour = _mm_set1_epi32(0x00ffffff);
  // There is no tail loop: a count that is not a multiple of 4 would read and write past the end
  // of the row and of both noise arrays.
  for (int i = 0; i < count; i += 4) {
    std::int32_t n4, c4;
    std::memcpy(&n4, luma + i, 4);
    std::memcpy(&c4, chroma + i, 4);
    __m128i n = _mm_unpacklo_epi8(_mm_cvtsi32_si128(n4), _mm_cvtsi32_si128(n4));
    n = _mm_unpacklo_epi16(n, n);  // each pixel's luminance noise in all four bytes
    __m128i c = _mm_unpacklo_epi8(_mm_cvtsi32_si128(c4), _mm_cvtsi32_si128(c4));
    c = _mm_unpacklo_epi16(c, c);
    // These are 8-bit sums that wrap, so a pixel's luminance noise plus or minus its colour noise
    // has to stay within -128..127. For instance, 100 and 50 would come out as -106 on red.
    const __m128i add =
        _mm_sub_epi8(_mm_add_epi8(_mm_and_si128(n, colour), _mm_and_si128(c, red)), _mm_and_si128(c, blue));
    const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    // (v * gain) >> 8 as the high half of (v << 8) * gain; v <= 255 and gain < 512.
    const __m128i lo = _mm_mulhi_epu16(_mm_slli_epi16(_mm_unpacklo_epi8(px, zero), 8), g);
    const __m128i hi = _mm_mulhi_epu16(_mm_slli_epi16(_mm_unpackhi_epi8(px, zero), 8), g);
    // Doubling each byte and shifting right arithmetically by 8 sign-extends it: -3 is 0xFD,
    // becomes 0xFDFD and then 0xFFFD.
    const __m128i addLo = _mm_srai_epi16(_mm_unpacklo_epi8(add, add), 8);
    const __m128i addHi = _mm_srai_epi16(_mm_unpackhi_epi8(add, add), 8);
    // The scaled channel is at most 255 * 511 >> 8 = 509, so adding the noise can't overflow a
    // signed lane, and the pack does the clamping to 0..255. Example: 100 at gain 300 gives 117,
    // and noise of -3 makes it 114.
    const __m128i out = _mm_packus_epi16(_mm_add_epi16(lo, addLo), _mm_add_epi16(hi, addHi));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), _mm_or_si128(out, opaque));
  }
}

void ExpandWallGeneric(const std::uint8_t* level, std::uint32_t* out, int count) {
  for (int i = 0; i < count; ++i) {
    const std::uint32_t v = level[i];
    // A level of 255 becomes 252, 246, 235. Each product plus 128 stays below 65536, which lets
    // the AVX2 version do the same sums in 16-bit lanes.
    out[i] = ((v * 253 + 128) >> 8) | ((v * 247 + 128) >> 8) << 8 | ((v * 236 + 128) >> 8) << 16 | 0xff000000u;
  }
}

// Marks the functions that may use AVX2 instructions. Helpers need it as well as the kernels that
// call them.
#define QZ_AVX2 __attribute__((target("avx2")))

namespace {

// (a (256 - w) + b w) >> 8 on 16-bit channels: the same sums as Lerp4, which never pass 65280.
QZ_AVX2 inline __m256i Lerp16(__m256i a, __m256i b, __m256i w, __m256i inverse) {
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(a, inverse), _mm256_mullo_epi16(b, w)), 8);
}

// Lane i of the 16 texels lo, hi at offset[i] (0..15); `upper` marks offsets of 8 and more.
QZ_AVX2 inline __m256i Pick16(__m256i lo, __m256i hi, __m256i offset, __m256i upper) {
  // The permute looks at only the low three bits of an offset, so offset 9 fetches element 1 from
  // both halves; `upper` then takes the one from hi.
  return _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(lo, offset), _mm256_permutevar8x32_epi32(hi, offset), upper);
}

// The left and right taps of eight pixels from the 16 texels at p.
QZ_AVX2 inline void PickPair(const std::uint32_t* p, __m256i left, __m256i upperLeft, __m256i right,
                             __m256i upperRight, __m256i& l, __m256i& r) {
  // All 16 texels are loaded even when the taps need fewer. Near the end of the sprite this is
  // what makes the readable texels after the last one necessary.
  const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 8));
  l = Pick16(lo, hi, left, upperLeft);
  r = Pick16(lo, hi, right, upperRight);
}

// The premultiplied texel over d: d (255 - alpha) rounded as the scalar blend, plus the texel.
QZ_AVX2 inline __m256i Over16(__m256i d, __m256i texel) {
  // The two shuffles copy each pixel's alpha, the fourth of its 16-bit lanes, over all four, so
  // every channel is scaled by the same 255 - alpha.
  const __m256i keep =
      _mm256_sub_epi16(_mm256_set1_epi16(255), _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(texel, 0xff), 0xff));
  return _mm256_add_epi16(_mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(d, keep), _mm256_set1_epi16(128)), 8),
                          texel);
}

}  // namespace

// Computes eight positions at once, fetches their four taps by block loads or gathers, and then
// filters and blends in 16-bit lanes. The arithmetic follows Bilinear and the generic blend step
// by step, so a change to the rounding in one has to be made in the other.
QZ_AVX2 void CompositeBilinearAvx2(std::uint32_t* row, int count, const std::uint32_t* texels, int width,
                                   std::int32_t x, std::int32_t y, std::int32_t dx, std::int32_t dy) {
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  // Lane k starts at x + k dx, so lane 0 always holds the position of pixel i. The tail call at
  // the end relies on this.
  __m256i vx = _mm256_add_epi32(_mm256_set1_epi32(x), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(dx)));
  __m256i vy = _mm256_add_epi32(_mm256_set1_epi32(y), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(dy)));
  const __m256i stepX = _mm256_set1_epi32(dx * 8), stepY = _mm256_set1_epi32(dy * 8);
  const __m256i stride = _mm256_set1_epi32(width), byte = _mm256_set1_epi32(255), zero = _mm256_setzero_si256();
  const __m256i full = _mm256_set1_epi16(256);
  const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xff000000u));
  // A pixel's weight (the low byte of its 32-bit lane) into its four 16-bit channels, for the
  // pixels the low and the high byte unpacks hold (0, 1 and 2, 3 of each 128-bit half).
  const __m256i spreadLow = _mm256_setr_epi8(0, -1, 0, -1, 0, -1, 0, -1, 4, -1, 4, -1, 4, -1, 4, -1,  //
                                             0, -1, 0, -1, 0, -1, 0, -1, 4, -1, 4, -1, 4, -1, 4, -1);
  const __m256i spreadHigh = _mm256_setr_epi8(8, -1, 8, -1, 8, -1, 8, -1, 12, -1, 12, -1, 12, -1, 12, -1,  //
                                              8, -1, 8, -1, 8, -1, 8, -1, 12, -1, 12, -1, 12, -1, 12, -1);
  const int* base = reinterpret_cast<const int*>(texels);
  int i = 0;
  for (; i + 8 <= count; i += 8, vx = _mm256_add_epi32(vx, stepX), vy = _mm256_add_epi32(vy, stepY)) {
    const __m256i column = _mm256_srai_epi32(vx, 16), line = _mm256_srai_epi32(vy, 16);
    const int x0 = _mm256_cvtsi256_si32(column), x7 = _mm256_extract_epi32(column, 7);
    const int y0 = _mm256_cvtsi256_si32(line), y7 = _mm256_extract_epi32(line, 7);
    const int top = std::min(y0, y7);
    __m256i a, b, c, d;
    // Positions change evenly, so lanes 0 and 7 bound the ones between. A span of 14 columns puts
    // the last right tap at offset 15, the end of the 16 loaded texels: a step of exactly two
    // texels from a whole column still fits. A wider span, columns that run backwards or more than
    // one line of change go to the gathers.
    if (x7 >= x0 && x7 - x0 <= 14 && std::abs(y7 - y0) <= 1) {
      // The taps lie in 16 texels of two or three rows: loads and permutes, no gathers.
      const std::uint32_t* row0 = texels + static_cast<std::size_t>(top) * static_cast<std::size_t>(width) + x0;
      const __m256i left = _mm256_sub_epi32(column, _mm256_set1_epi32(x0));
      const __m256i right = _mm256_add_epi32(left, _mm256_set1_epi32(1));
      const __m256i upperLeft = _mm256_cmpgt_epi32(left, _mm256_set1_epi32(7));
      const __m256i upperRight = _mm256_cmpgt_epi32(right, _mm256_set1_epi32(7));
      PickPair(row0, left, upperLeft, right, upperRight, a, b);
      PickPair(row0 + width, left, upperLeft, right, upperRight, c, d);
      // Taking the smaller line as top lets the same code serve a sprite row that climbs and one
      // that descends.
      if (y7 != y0) {
        // The lanes one row down take their taps one row further.
        __m256i e, f;
        PickPair(row0 + 2 * width, left, upperLeft, right, upperRight, e, f);
        const __m256i lower = _mm256_cmpgt_epi32(line, _mm256_set1_epi32(top));
        // The order matters: a and b take the old c and d, so they must be replaced before c and d
        // move on to the third row.
        a = _mm256_blendv_epi8(a, c, lower);
        b = _mm256_blendv_epi8(b, d, lower);
        c = _mm256_blendv_epi8(c, e, lower);
        d = _mm256_blendv_epi8(d, f, lower);
      }
    } else {
      // The index counts texels from the start of the sprite, and the scale of 4 turns it into
      // bytes. The four bases differ by one texel and one row, so one index vector serves all four
      // taps.
      const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(line, stride), column);
      a = _mm256_i32gather_epi32(base, at, 4);
      b = _mm256_i32gather_epi32(base + 1, at, 4);
      c = _mm256_i32gather_epi32(base + width, at, 4);
      d = _mm256_i32gather_epi32(base + width + 1, at, 4);
    }
    const __m256i any = _mm256_or_si256(_mm256_or_si256(a, b), _mm256_or_si256(c, d));
    // All 32 taps are transparent, so the row stays untouched. The loop header still advances both
    // position vectors.
    if (_mm256_testz_si256(any, any)) continue;
    // The weight is the top 8 bits of the fraction: x = 0x00034080 is column 3 with weight 64, so
    // the right tap counts 64/256 and the left 192/256.
    const __m256i wx = _mm256_and_si256(_mm256_srli_epi32(vx, 8), byte), wy = _mm256_and_si256(_mm256_srli_epi32(vy, 8), byte);
    const __m256i wxLow = _mm256_shuffle_epi8(wx, spreadLow), wxHigh = _mm256_shuffle_epi8(wx, spreadHigh);
    const __m256i wyLow = _mm256_shuffle_epi8(wy, spreadLow), wyHigh = _mm256_shuffle_epi8(wy, spreadHigh);
    const __m256i ixLow = _mm256_sub_epi16(full, wxLow), ixHigh = _mm256_sub_epi16(full, wxHigh);
    const __m256i iyLow = _mm256_sub_epi16(full, wyLow), iyHigh = _mm256_sub_epi16(full, wyHigh);
    // Across first, then down, with a truncating shift after each step as in Bilinear; the other
    // order could round differently.
    const __m256i texLow =
        Lerp16(Lerp16(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero), wxLow, ixLow),
               Lerp16(_mm256_unpacklo_epi8(c, zero), _mm256_unpacklo_epi8(d, zero), wxLow, ixLow), wyLow, iyLow);
    const __m256i texHigh =
        Lerp16(Lerp16(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero), wxHigh, ixHigh),
               Lerp16(_mm256_unpackhi_epi8(c, zero), _mm256_unpackhi_epi8(d, zero), wxHigh, ixHigh), wyHigh, iyHigh);
    // Packed to bytes only to find the uncovered pixels; the blend itself uses the 16-bit halves.
    const __m256i texel = _mm256_packus_epi16(texLow, texHigh);
    const __m256i dst = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + i));
    const __m256i blended = _mm256_or_si256(_mm256_packus_epi16(Over16(_mm256_unpacklo_epi8(dst, zero), texLow),
                                                                Over16(_mm256_unpackhi_epi8(dst, zero), texHigh)),
                                            opaque);
    // Uncovered pixels must get dst back, since the blend is not neutral for them: with alpha 0 a
    // channel of 200 becomes (200 * 255 + 128) >> 8 = 199, and the alpha byte would be forced to
    // 255.
    const __m256i uncovered = _mm256_cmpeq_epi32(texel, zero);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i), _mm256_blendv_epi8(blended, dst, uncovered));
  }
  // The loop has already stepped the positions, so lane 0 is where pixel i samples.
  if (i < count)
    CompositeBilinearGeneric(row + i, count - i, texels, width, _mm256_extract_epi32(vx, 0), _mm256_extract_epi32(vy, 0), dx, dy);
}

// Eight pixels a step: each pixel's two noise bytes spread over its channels with one shuffle.
QZ_AVX2 void AddNoiseAvx2(std::uint32_t* p, int count, int gain, const std::int8_t* luma, const std::int8_t* chroma) {
  const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xff000000u)), zero = _mm256_setzero_si256();
  const __m256i g = _mm256_set1_epi16(static_cast<short>(gain));
  const __m256i red = _mm256_set1_epi32(0x000000ff), blue = _mm256_set1_epi32(0x00ff0000);
  const __m256i colour = _mm256_set1_epi32(0x00ffffff);
  // A byte shuffle can't cross the 128-bit halves, so the eight noise bytes are repeated in both;
  // the low half spreads bytes 0-3 and the high half bytes 4-7.
  const __m256i spread = _mm256_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3,  //
                                          4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7);
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    std::int64_t n8, c8;
    std::memcpy(&n8, luma + i, 8);
    std::memcpy(&c8, chroma + i, 8);
    const __m256i n = _mm256_shuffle_epi8(_mm256_set1_epi64x(n8), spread);
    const __m256i c = _mm256_shuffle_epi8(_mm256_set1_epi64x(c8), spread);
    const __m256i add = _mm256_sub_epi8(_mm256_add_epi8(_mm256_and_si256(n, colour), _mm256_and_si256(c, red)),
                                        _mm256_and_si256(c, blue));
    const __m256i px = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
    const __m256i lo = _mm256_mulhi_epu16(_mm256_slli_epi16(_mm256_unpacklo_epi8(px, zero), 8), g);
    const __m256i hi = _mm256_mulhi_epu16(_mm256_slli_epi16(_mm256_unpackhi_epi8(px, zero), 8), g);
    const __m256i addLo = _mm256_srai_epi16(_mm256_unpacklo_epi8(add, add), 8);
    const __m256i addHi = _mm256_srai_epi16(_mm256_unpackhi_epi8(add, add), 8);
    const __m256i out = _mm256_packus_epi16(_mm256_add_epi16(lo, addLo), _mm256_add_epi16(hi, addHi));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i), _mm256_or_si256(out, opaque));
  }
  // The SSE2 version steps by 4, so the count has to be a multiple of 4 here too: 12 pixels are
  // one step of 8 and one of 4.
  if (i < count) AddNoiseSse2(p + i, count - i, gain, luma + i, chroma + i);
}

QZ_AVX2 inline __m256i Tint16(__m256i v, short k, __m256i half) {
  // The sum can pass 32767, so the shift has to be the logical one; an arithmetic shift would read
  // the top bit as a sign.
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(v, _mm256_set1_epi16(k)), half), 8);
}

// Sixteen pixels a step: the three channels in 16-bit lanes, interleaved back into pixels.
QZ_AVX2 void ExpandWallAvx2(const std::uint8_t* level, std::uint32_t* out, int count) {
  const __m256i half = _mm256_set1_epi16(128), alpha = _mm256_set1_epi16(static_cast<short>(0xff00));
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m256i v = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(level + i)));
    // Each 16-bit lane becomes two finished bytes, red with green above it, and blue with alpha
    // above it. Interleaving the lanes then yields whole pixels.
    const __m256i rg = _mm256_or_si256(Tint16(v, 253, half), _mm256_slli_epi16(Tint16(v, 247, half), 8));
    const __m256i ba = _mm256_or_si256(Tint16(v, 236, half), alpha);
    const __m256i lo = _mm256_unpacklo_epi16(rg, ba), hi = _mm256_unpackhi_epi16(rg, ba);  // 0-3, 8-11 | 4-7, 12-15
    // The unpacks work within 128-bit halves; 0x20 joins the low halves into pixels 0-7 and 0x31
    // the high ones into 8-15.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_permute2x128_si256(lo, hi, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i + 8), _mm256_permute2x128_si256(lo, hi, 0x31));
  }
  // Takes the last 0 to 15 pixels; a count of 0 does nothing.
  ExpandWallGeneric(level + i, out + i, count - i);
}

namespace {

constexpr host::CpuVariants<CompositeFn> kComposite{&CompositeBilinearGeneric, &CompositeBilinearAvx2, nullptr};
// The baseline entry is itself the SSE2 kernel, so the multiple-of-4 rule holds whichever variant
// is picked.
constexpr host::CpuVariants<AddNoiseFn> kAddNoise{&AddNoiseSse2, &AddNoiseAvx2, nullptr};
constexpr host::CpuVariants<ExpandWallFn> kExpandWall{&ExpandWallGeneric, &ExpandWallAvx2, nullptr};

}  // namespace

// Asks what the processor has, whereas the selectors below go by the chosen level, so the two can
// differ.
bool HasAvx2() { return host::ProcessorCpuLevel() >= host::CpuLevel::Avx2; }

CompositeFn CompositeBilinear() {
  // Looked up once, on the first call; a level chosen later has no effect on this pointer.
  static const CompositeFn chosen = kComposite.For(host::ChosenCpuLevel());
  return chosen;
}

AddNoiseFn AddNoise() {
  static const AddNoiseFn chosen = kAddNoise.For(host::ChosenCpuLevel());
  return chosen;
}

ExpandWallFn ExpandWall() {
  static const ExpandWallFn chosen = kExpandWall.For(host::ChosenCpuLevel());
  return chosen;
}

// Reads the composite table only. It speaks for the other two kernels because all three tables
// fill the same slots; a variant added to just one of them would break that.
const char* SpriteKernelsVersion() { return host::CpuLevelName(kComposite.LevelFor(host::ChosenCpuLevel())); }

}  // namespace camera::kernels
