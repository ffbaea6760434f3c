#include "platform/camera/builtin_row_kernels.h"

#include <immintrin.h>

#include <algorithm>

#include "platform/host/cpu_features.h"

namespace camera::kernels {

void ShadeLevelsGeneric(std::uint8_t* level, const std::uint8_t* shade, int count) {
  for (int i = 0; i < count; ++i)
    level[i] = static_cast<std::uint8_t>(level[i] * (256 - shade[i]) >> 8);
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

QZ_AVX2 void ShadeLevelsAvx2(std::uint8_t* level, const std::uint8_t* shade, int count) {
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
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(level + i), _mm256_packus_epi16(lo, hi));
  }
  ShadeLevelsGeneric(level + i, shade + i, count - i);
}

// Eight pixels a step: the noise added with signed saturation on bytes moved by 128 (which is
// unsigned saturation on the bytes themselves), the luminance from the clamped bytes.
QZ_AVX2 void FinishRowAvx2(const std::uint32_t* src, std::uint32_t* dst, std::uint8_t* luma, int count,
                           const NoiseTexel* noise, int exposure) {
  const __m256i bias = _mm256_set1_epi8(static_cast<char>(0x80)), zero = _mm256_setzero_si256();
  const auto e = static_cast<std::uint32_t>(exposure) & 255;
  const __m256i shift = _mm256_set1_epi32(static_cast<int>(e | e << 8 | e << 16));
  const __m256i weights = _mm256_set1_epi64x(0x0000001d0096004dLL);  // 77, 150, 29, 0
  const __m256i half = _mm256_set1_epi32(128);
  const __m256i firstBytes = _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  //
                                              0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m256i halves = _mm256_setr_epi32(0, 4, 1, 1, 1, 1, 1, 1);
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    const __m256i n = _mm256_add_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(noise + i)), shift);
    const __m256i d = _mm256_xor_si256(_mm256_adds_epi8(_mm256_xor_si256(s, bias), n), bias);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), d);
    // Per 128-bit half: pixels 0, 1 and 2, 3 in 16-bit channels; their weighted sums in pairs,
    // added pairwise into one sum a pixel.
    const __m256i lo = _mm256_madd_epi16(_mm256_unpacklo_epi8(d, zero), weights);
    const __m256i hi = _mm256_madd_epi16(_mm256_unpackhi_epi8(d, zero), weights);
    const __m256i y = _mm256_srli_epi32(_mm256_add_epi32(_mm256_hadd_epi32(lo, hi), half), 8);
    const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(y, firstBytes), halves);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(luma + i), _mm256_castsi256_si128(bytes));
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
