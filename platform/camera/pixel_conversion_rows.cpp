/*
 * Converts one row of YUYV or NV12 samples to RGBA and luminance in fixed-point arithmetic. Pixel
 * does the sum for one pixel and Sixteen does the same sum for sixteen in 16-bit lanes. The AVX2
 * row functions only unpack their format into the lanes Sixteen expects, and pass what is left of
 * the row to the generic function. YuyvRow and Nv12Row pick a variant from the tables for the
 * chosen CPU level.
 */
#include "platform/camera/pixel_conversion_rows.h"

#include <immintrin.h>

#include <algorithm>

// Lets single functions use AVX2 while the rest of the file keeps the build's own target. Such a
// function must run only on a processor with AVX2, which is why it is reached through the variant
// tables.
#define QZ_AVX2 __attribute__((target("avx2")))

namespace camera::kernels {
namespace {

// In 1/64ths: Y * 74.5 as (Y * 257 * kY) >> 16, less 16 * 74.5 and plus the half for rounding.
constexpr int kY = 18997, kBias = 1192 - 32;
constexpr int kRv = 102, kGu = -25, kGv = -52, kBu = 129;  // 1.596, 0.391, 0.813, 2.018

inline std::uint32_t Clamp8(int v) { return static_cast<std::uint32_t>(std::clamp(v >> 6, 0, 255)); }

inline void Pixel(int y, int u, int v, std::uint32_t& rgba, std::uint8_t& luma) {
  // Y 16 gives 1191 - 1160 = 31, which shifts down to 0; Y 235 gives 17506 - 1160 = 16346, which
  // shifts down to 255. The largest product, 65535 * 18997, still fits in an int.
  const int yt = ((y * 257 * kY) >> 16) - kBias;
  u -= 128;
  v -= 128;
  // The vector versions saturate at 16 bits here; the result clamps to 255 either way.
  rgba = Clamp8(yt + kRv * v) | Clamp8(yt + kGu * u + kGv * v) << 8 | Clamp8(yt + kBu * u) << 16 | 0xff000000u;
  luma = static_cast<std::uint8_t>(Clamp8(yt));
}

void YuyvRowGeneric(const std::uint8_t* s, int width, std::uint32_t* rgba, std::uint8_t* luma) {
  for (int x = 0; x + 1 < width; x += 2, s += 4) {
    Pixel(s[0], s[1], s[3], rgba[x], luma[x]);
    Pixel(s[2], s[1], s[3], rgba[x + 1], luma[x + 1]);
  }
}

void Nv12RowGeneric(const std::uint8_t* y, const std::uint8_t* uv, int width, std::uint32_t* rgba,
                    std::uint8_t* luma) {
  // x & ~1 is the offset of the pair's U: pixels 4 and 5 both read uv[4] and uv[5].
  for (int x = 0; x < width; ++x) Pixel(y[x], uv[x & ~1], uv[(x & ~1) + 1], rgba[x], luma[x]);
}

// cu U + cv V of each pair, into both of its pixels' 16-bit lanes.
QZ_AVX2 inline __m256i Term(__m256i uv, int cu, int cv) {
  const __m256i both = _mm256_setr_epi8(0, 1, 0, 1, 4, 5, 4, 5, 8, 9, 8, 9, 12, 13, 12, 13,  //
                                        0, 1, 0, 1, 4, 5, 4, 5, 8, 9, 8, 9, 12, 13, 12, 13);
  // madd leaves cu U + cv V in a 32-bit lane. With the coefficients here the sum stays within
  // 16512 either way, so its low 16 bits are the whole value and the shuffle can copy just those.
  return _mm256_shuffle_epi8(_mm256_madd_epi16(uv, _mm256_set1_epi32(cv << 16 | (cu & 0xffff))), both);
}

// Sixteen pixels from their Y samples (16-bit lanes, in order) and their eight U V pairs
// (16-bit lanes, pair k in 32-bit lane k, pixels 2k and 2k + 1 sharing it).
QZ_AVX2 inline void Sixteen(__m256i y, __m256i uv, std::uint32_t* rgba, std::uint8_t* luma) {
  uv = _mm256_sub_epi16(uv, _mm256_set1_epi16(128));
  const __m256i yt = _mm256_sub_epi16(_mm256_mulhi_epu16(_mm256_mullo_epi16(y, _mm256_set1_epi16(257)),
                                                         _mm256_set1_epi16(kY)),
                                      _mm256_set1_epi16(kBias));
  const __m256i r = _mm256_srai_epi16(_mm256_add_epi16(yt, Term(uv, 0, kRv)), 6);
  const __m256i g = _mm256_srai_epi16(_mm256_add_epi16(yt, Term(uv, kGu, kGv)), 6);
  // Blue alone needs the saturating add: yt reaches 17836 and 129 * 127 adds 16383, past 32767,
  // where a plain add would wrap to negative and turn bright blue to 0. Red peaks at 30790 and
  // green at 27692.
  const __m256i b = _mm256_srai_epi16(_mm256_adds_epi16(yt, Term(uv, kBu, 0)), 6);
  const __m256i l = _mm256_srai_epi16(yt, 6);
  // Per 128-bit half: R0-7 G0-7 and B0-7 A0-7, interleaved into pixels 0-3 and 4-7.
  const __m256i rg = _mm256_packus_epi16(r, g);
  const __m256i ba = _mm256_packus_epi16(b, _mm256_set1_epi16(255));
  const __m256i rb = _mm256_unpacklo_epi8(rg, ba), ga = _mm256_unpackhi_epi8(rg, ba);
  const __m256i p0 = _mm256_unpacklo_epi8(rb, ga), p1 = _mm256_unpackhi_epi8(rb, ga);  // 0-3 8-11 | 4-7 12-15
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(rgba), _mm256_permute2x128_si256(p0, p1, 0x20));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(rgba + 8), _mm256_permute2x128_si256(p0, p1, 0x31));
  // The pack works within each 128-bit half, so levels 0-7 and 8-15 land in quarters 0 and 2; 0x08
  // brings these together.
  const __m256i levels = _mm256_permute4x64_epi64(_mm256_packus_epi16(l, l), 0x08);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(luma), _mm256_castsi256_si128(levels));
}

QZ_AVX2 void YuyvRowAvx2(const std::uint8_t* s, int width, std::uint32_t* rgba, std::uint8_t* luma) {
  const __m256i low = _mm256_set1_epi16(0xff);
  int x = 0;
  for (; x + 16 <= width; x += 16) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 2 * x));
    // In each 16-bit unit the low byte is Y and the high byte is U or V in turn, so a mask and a
    // shift separate them.
    Sixteen(_mm256_and_si256(v, low), _mm256_srli_epi16(v, 8), rgba + x, luma + x);
  }
  YuyvRowGeneric(s + 2 * x, width - x, rgba + x, luma + x);
}

QZ_AVX2 void Nv12RowAvx2(const std::uint8_t* y, const std::uint8_t* uv, int width, std::uint32_t* rgba,
                         std::uint8_t* luma) {
  int x = 0;
  for (; x + 16 <= width; x += 16) {
    const __m256i ys = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(y + x)));
    // The U V row has one byte per pixel, so the pixel offset x serves for it too; x is a multiple
    // of 16 and thus lands on a U.
    const __m256i pairs = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(uv + x)));
    Sixteen(ys, pairs, rgba + x, luma + x);
  }
  Nv12RowGeneric(y + x, uv + x, width - x, rgba + x, luma + x);
}

constexpr host::CpuVariants<YuyvRowFn> kYuyv{&YuyvRowGeneric, &YuyvRowAvx2, nullptr};
constexpr host::CpuVariants<Nv12RowFn> kNv12{&Nv12RowGeneric, &Nv12RowAvx2, nullptr};

}  // namespace

const host::CpuVariants<YuyvRowFn>& YuyvRowVariants() { return kYuyv; }
const host::CpuVariants<Nv12RowFn>& Nv12RowVariants() { return kNv12; }

YuyvRowFn YuyvRow() {
  // Chosen on the first call and kept for the life of the process.
  static const YuyvRowFn chosen = kYuyv.For(host::ChosenCpuLevel());
  return chosen;
}

Nv12RowFn Nv12Row() {
  static const Nv12RowFn chosen = kNv12.For(host::ChosenCpuLevel());
  return chosen;
}

const char* PixelConversionVersion() { return host::CpuLevelName(kYuyv.LevelFor(host::ChosenCpuLevel())); }

}  // namespace camera::kernels

#undef QZ_AVX2
