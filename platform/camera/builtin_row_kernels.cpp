#include "platform/camera/builtin_row_kernels.h"

#include <immintrin.h>

#include <algorithm>

#include "platform/host/cpu_features.h"

namespace camera::kernels {

void ShadeLevelsGeneric(const std::uint8_t* level, const std::uint8_t* shade, std::uint8_t* out, int count) {
  for (int i = 0; i < count; ++i)
    out[i] = static_cast<std::uint8_t>(level[i] * (256 - shade[i]) >> 8);
}

void FinishRowGeneric(const std::uint32_t* src, std::uint32_t* dst, std::uint8_t* luma, int count,
                      const NoiseTexel* noise, int exposure) {
  for (int i = 0; i < count; ++i) {
    const std::uint32_t s = src[i];
    const NoiseTexel n = noise[i];
    auto channel = [](std::uint32_t v, int add) { return static_cast<std::uint32_t>(std::clamp(static_cast<int>(v) + add, 0, 255)); };
    const std::uint32_t r = channel(s & 255, n.r + exposure), g = channel(s >> 8 & 255, n.g + exposure);
    const std::uint32_t b = channel(s >> 16 & 255, n.b + exposure), a = channel(s >> 24, n.a);
    dst[i] = r | g << 8 | b << 16 | a << 24;
    luma[i] = static_cast<std::uint8_t>((77 * r + 150 * g + 29 * b + 128) >> 8);
  }
}

#define QZ_AVX2 __attribute__((target("avx2")))

QZ_AVX2 void ShadeLevelsAvx2(const std::uint8_t* level, const std::uint8_t* shade, std::uint8_t* out, int count) {
  const __m256i zero = _mm256_setzero_si256(), full = _mm256_set1_epi16(256);
  int i = 0;
  for (; i + 32 <= count; i += 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(level + i));
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(shade + i));
    // The unpacks and the pack pair up within each 128-bit half, so the order comes back.
    const __m256i lo = _mm256_srli_epi16(
        _mm256_mullo_epi16(_mm256_unpacklo_epi8(v, zero), _mm256_sub_epi16(full, _mm256_unpacklo_epi8(s, zero))), 8);
    const __m256i hi = _mm256_srli_epi16(
        _mm256_mullo_epi16(_mm256_unpackhi_epi8(v, zero), _mm256_sub_epi16(full, _mm256_unpackhi_epi8(s, zero))), 8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(lo, hi));
  }
  ShadeLevelsGeneric(level + i, shade + i, out + i, count - i);
}

namespace {

// The noise on eight pixels: added with signed saturation on bytes moved by 128, which is
// unsigned saturation on the bytes themselves.
QZ_AVX2 inline __m256i Noisy(const std::uint32_t* src, const NoiseTexel* noise, __m256i shift, __m256i bias) {
  const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
  const __m256i n = _mm256_add_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(noise)), shift);
  return _mm256_xor_si256(_mm256_adds_epi8(_mm256_xor_si256(s, bias), n), bias);
}

// 77 R + 150 G + 29 B + 128 of eight pixels in 16-bit lanes, as 77 R + 22 G and 29 B summed
// byte by byte, plus 128 G from a shift (the sum passes 32767, so it is read unsigned).
QZ_AVX2 inline __m256i LumaSums(__m256i d, __m256i weights, __m256i green, __m256i half) {
  const __m256i sums = _mm256_madd_epi16(_mm256_maddubs_epi16(d, weights), _mm256_set1_epi16(1));
  return _mm256_add_epi32(_mm256_add_epi32(sums, half), _mm256_and_si256(_mm256_srli_epi32(d, 1), green));
}

}  // namespace

// Sixteen pixels a step; the luminance from the clamped bytes.
QZ_AVX2 void FinishRowAvx2(const std::uint32_t* src, std::uint32_t* dst, std::uint8_t* luma, int count,
                           const NoiseTexel* noise, int exposure) {
  const __m256i bias = _mm256_set1_epi8(static_cast<char>(0x80));
  const auto e = static_cast<std::uint32_t>(exposure) & 255;
  const __m256i shift = _mm256_set1_epi32(static_cast<int>(e | e << 8 | e << 16));
  const __m256i weights = _mm256_set1_epi32(0x001d164d);  // bytes 77, 22, 29, 0
  const __m256i green = _mm256_set1_epi32(0x7f80), half = _mm256_set1_epi32(128);
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 0, 0, 0, 0);
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m256i a = Noisy(src + i, noise + i, shift, bias), b = Noisy(src + i + 8, noise + i + 8, shift, bias);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), a);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i + 8), b);
    const __m256i ya = _mm256_srli_epi32(LumaSums(a, weights, green, half), 8);
    const __m256i yb = _mm256_srli_epi32(LumaSums(b, weights, green, half), 8);
    // The packs work within 128-bit halves: pixels 0-3, 8-11 in the low half's first 32-bit
    // pieces, 4-7, 12-15 in the high half's, put back in order.
    const __m256i words = _mm256_packus_epi32(ya, yb);
    const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(words, words), order);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(luma + i), _mm256_castsi256_si128(bytes));
  }
  FinishRowGeneric(src + i, dst + i, luma + i, count - i, noise + i, exposure);
}

namespace {

constexpr host::CpuVariants<ShadeLevelsFn> kShadeLevels{&ShadeLevelsGeneric, &ShadeLevelsAvx2, nullptr};
constexpr host::CpuVariants<FinishRowFn> kFinishRow{&FinishRowGeneric, &FinishRowAvx2, nullptr};

}  // namespace

ShadeLevelsFn ShadeLevels() {
  static const ShadeLevelsFn chosen = kShadeLevels.For(host::ChosenCpuLevel());
  return chosen;
}

FinishRowFn FinishRow() {
  static const FinishRowFn chosen = kFinishRow.For(host::ChosenCpuLevel());
  return chosen;
}

const char* BuiltinRowKernelsVersion() { return host::CpuLevelName(kFinishRow.LevelFor(host::ChosenCpuLevel())); }

}  // namespace camera::kernels
