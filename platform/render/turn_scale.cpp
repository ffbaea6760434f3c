#include "platform/render/turn_scale.h"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/render/quarter_turn.h"

// The picture is blended in two steps, as a separable resize does. For a chunk of destination
// rows, the source columns they read are first copied turned, so that each becomes a short
// contiguous run that stays in the cache (read straight from the source, a column misses it on
// every texel). A line of the destination's width is then blended from one run (between two
// source rows a pixel); each destination row blends two lines, and lines are kept while
// consecutive rows share them. Intermediate values carry 7 bits below the 8-bit level, and both
// steps round as _mm256_mulhrs_epi16 does, so the generic and AVX2 versions agree to the bit.
namespace render {
namespace {

constexpr int kBlock = 8;
// Destination rows per turned copy: a camera frame's chunk is then about 40 columns.
constexpr int kChunkRows = 64;

// One destination axis: pixel f samples source position scale * (f + 0.5) + offset.
void AxisTaps(double scale, double offset, int origin, int count, int size, std::int32_t* first,
              std::int32_t* second, std::int16_t* weight) {
  const bool mirrored = scale < 0;
  const double last = size - 1;
  for (int i = 0; i < count; ++i) {
    const double f = origin + i + 0.5;
    // A mirrored axis is measured from the far edge, so positions grow with f either way and
    // ties fall as they did on the upright copy.
    const double q = mirrored ? size - (scale * f + offset) : scale * f + offset;
    double p = q - 0.5;
    if (!std::isfinite(p)) p = 0;
    const double k = std::floor(p);
    int i0 = static_cast<int>(std::clamp(k, 0.0, last));
    int i1 = static_cast<int>(std::clamp(k + 1, 0.0, last));
    if (mirrored) {
      i0 = size - 1 - i0;
      i1 = size - 1 - i1;
    }
    first[i] = i0;
    second[i] = i1;
    weight[i] = static_cast<std::int16_t>(std::min(32767L, std::lround((p - k) * 32768.0)));
  }
  for (int i = count; i < count + kBlock; ++i) {  // the padding repeats the last pixel
    first[i] = first[count - 1];
    second[i] = second[count - 1];
    weight[i] = weight[count - 1];
  }
}

// Fills the plan's blocks from its x taps.
void SpreadTaps(TurnScalePlan& plan) {
  const int blocks = (plan.width + kBlock - 1) / kBlock;
  TurnScalePlan::Blocks& t = plan.blocks;
  t.window.resize(static_cast<std::size_t>(blocks));
  t.tap0.resize(static_cast<std::size_t>(blocks) * kBlock);
  t.tap1.resize(t.tap0.size());
  t.weights.resize(static_cast<std::size_t>(blocks) * 32);
  for (int j = 0; j < blocks; ++j) {
    const auto at = static_cast<std::size_t>(j * kBlock);
    const auto [lo0, hi0] = std::minmax_element(plan.row0.begin() + at, plan.row0.begin() + at + kBlock);
    const auto [lo1, hi1] = std::minmax_element(plan.row1.begin() + at, plan.row1.begin() + at + kBlock);
    const int lo = std::min(*lo0, *lo1), hi = std::max(*hi0, *hi1);
    // One window of eight texels serves the block when its taps fit (any enlargement, and
    // mild reduction): a load and two permutes instead of two gathers.
    const int window = hi - lo < kBlock ? lo : -1;
    t.window[static_cast<std::size_t>(j)] = window;
    const int shift = window < 0 ? 0 : window;
    for (std::size_t i = 0; i < kBlock; ++i) {
      t.tap0[at + i] = plan.row0[at + i] - shift;
      t.tap1[at + i] = plan.row1[at + i] - shift;
      // Unpacked to 16 bits, pixels 0, 1, 4, 5 sit in the low half and 2, 3, 6, 7 in the high
      // one, each as four channels.
      const std::size_t slot = (i & 2 ? 16 : 0) + 4 * ((i & 1) + 2 * (i >> 2));
      std::fill_n(t.weights.begin() + static_cast<std::ptrdiff_t>(at * 4 + slot), 4, plan.rowWeight[at + i]);
    }
  }
}

inline int MulHighRound(int a, int b) { return (a * b + 0x4000) >> 15; }

// The lines along destination x cached for the source columns they were made from.
class LineCache {
 public:
  explicit LineCache(std::size_t values) {
    for (auto& l : lines_) l.resize(values);
  }
  // The line of `column`, made with `make` unless held; never evicts the line of `keep`.
  template <class Make>
  const std::int16_t* Get(int column, int keep, Make&& make) {
    for (int k = 0; k < 2; ++k)
      if (held_[k] == column) return lines_[k].data();
    const int slot = held_[0] == keep ? 1 : 0;
    make(column, lines_[slot].data());
    held_[slot] = column;
    return lines_[slot].data();
  }

 private:
  std::array<std::vector<std::int16_t>, 2> lines_;
  std::array<int, 2> held_ = {-1, -1};
};

// Draws the rows chunk by chunk. turn(first, count, out) copies source columns first ..
// first + count - 1, each as a contiguous run of the plan's rowCount rows from rowFirst (room is
// left for a block more); makeLine(run, line) then makes a line from one of them.
template <class Turn, class MakeLine, class BlendRow>
void Run(const TurnScalePlan& plan, int y0, int rows, std::uint32_t* destination,
         std::size_t destinationStride, std::size_t lineValues, Turn&& turn, MakeLine&& makeLine,
         BlendRow&& blendRow) {
  LineCache lines(lineValues);
  std::unique_ptr<std::uint32_t[]> turned;  // every texel used is written first
  std::size_t capacity = 0;
  const std::size_t run = static_cast<std::size_t>(plan.rowCount);
  for (int chunk = y0; chunk < y0 + rows; chunk += kChunkRows) {
    const int end = std::min(chunk + kChunkRows, y0 + rows);
    const auto [lo, hi] = std::minmax_element(plan.column0.begin() + chunk, plan.column0.begin() + end);
    const auto [lo1, hi1] = std::minmax_element(plan.column1.begin() + chunk, plan.column1.begin() + end);
    const int first = std::min(*lo, *lo1), count = std::max(*hi, *hi1) - first + 1;
    const std::size_t need = static_cast<std::size_t>(count + kBlock) * run + kBlock;
    if (need > capacity) {
      turned = std::make_unique_for_overwrite<std::uint32_t[]>(need);
      capacity = need;
    }
    turn(first, count, turned.get());
    // A window of eight texels may reach a little past the last run.
    std::fill_n(turned.get() + static_cast<std::size_t>(count) * run, kBlock, 0u);
    auto make = [&](int column, std::int16_t* line) {
      makeLine(turned.get() + static_cast<std::size_t>(column - first) * run, line);
    };
    for (int y = chunk; y < end; ++y) {
      const int c0 = plan.column0[y], c1 = plan.column1[y];
      const int w = c0 == c1 ? 0 : plan.columnWeight[y];
      const std::int16_t* a = lines.Get(c0, c1, make);
      const std::int16_t* b = w ? lines.Get(c1, c0, make) : a;
      blendRow(a, b, w, destination + static_cast<std::size_t>(y - y0) * destinationStride);
    }
  }
}

bool RangeValid(const TurnScalePlan& plan, int x0, int y0, int cols, int rows) {
  return cols > 0 && rows > 0 && x0 >= 0 && y0 >= 0 && x0 + cols <= plan.width && y0 + rows <= plan.height;
}

// Eight pixels a step. Unpacked to 16 bits, pixels 0, 1, 4, 5 sit in the low half and 2, 3,
// 6, 7 in the high half (the lanes of unpacklo/unpackhi); lines keep that order and the final
// pack restores it. Lambdas do not inherit a target, hence the separate functions.
#define QZ_AVX2 __attribute__((target("avx2")))

// The blocks of the line start at the plan's block `from`.
QZ_AVX2 void MakeLineAvx2(const std::uint32_t* run, const TurnScalePlan::Blocks& taps, int from, int blocks,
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
    const __m256i low = _mm256_add_epi16(_mm256_slli_epi16(aLow, 7),
        _mm256_mulhrs_epi16(_mm256_slli_epi16(_mm256_sub_epi16(bLow, aLow), 7), _mm256_loadu_si256(w)));
    const __m256i high = _mm256_add_epi16(_mm256_slli_epi16(aHigh, 7),
        _mm256_mulhrs_epi16(_mm256_slli_epi16(_mm256_sub_epi16(bHigh, aHigh), 7), _mm256_loadu_si256(w + 1)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + 32 * k), low);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + 32 * k + 16), high);
  }
}

// out[c * rows + r] = source row rowFirst + r, column first + c: 8 x 8 blocks turned in
// registers, the ragged edges texel by texel.
QZ_AVX2 void TurnAvx2(const std::uint8_t* source, std::size_t sourceStride, int sourceWidth, int rowFirst,
                      int rows, int first, int count, std::uint32_t* out) {
  const std::size_t run = static_cast<std::size_t>(rows);
  auto at = [&](int r, int c) {
    return source + static_cast<std::size_t>(rowFirst + r) * sourceStride + static_cast<std::size_t>(first + c) * 4;
  };
  // Whole blocks may read past `count` while the source has the columns: the spare runs are
  // room the caller left.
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

QZ_AVX2 inline __m256i BlendBlockAvx2(const std::int16_t* first, const std::int16_t* second, __m256i weight, bool blend) {
  const __m256i half = _mm256_set1_epi16(64);
  const __m256i* f = reinterpret_cast<const __m256i*>(first);
  const __m256i* s = reinterpret_cast<const __m256i*>(second);
  __m256i low = _mm256_loadu_si256(f), high = _mm256_loadu_si256(f + 1);
  if (blend) {
    low = _mm256_add_epi16(low, _mm256_mulhrs_epi16(_mm256_sub_epi16(_mm256_loadu_si256(s), low), weight));
    high = _mm256_add_epi16(high, _mm256_mulhrs_epi16(_mm256_sub_epi16(_mm256_loadu_si256(s + 1), high), weight));
  }
  low = _mm256_srli_epi16(_mm256_add_epi16(low, half), 7);
  high = _mm256_srli_epi16(_mm256_add_epi16(high, half), 7);
  return _mm256_packus_epi16(low, high);
}

QZ_AVX2 void BlendRowAvx2(const std::int16_t* first, const std::int16_t* second, int w, int cols, std::uint32_t* out) {
  const __m256i weight = _mm256_set1_epi16(static_cast<short>(w));
  const int whole = cols / kBlock;
  for (int j = 0; j < whole; ++j)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j * kBlock),
                        BlendBlockAvx2(first + 32 * j, second + 32 * j, weight, w != 0));
  if (whole * kBlock < cols) {
    alignas(32) std::uint32_t rest[kBlock];
    _mm256_store_si256(reinterpret_cast<__m256i*>(rest),
                       BlendBlockAvx2(first + 32 * whole, second + 32 * whole, weight, w != 0));
    std::memcpy(out + whole * kBlock, rest, static_cast<std::size_t>(cols - whole * kBlock) * 4);
  }
}

#undef QZ_AVX2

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
  auto makeLine = [&](const std::uint32_t* run, std::int16_t* line) { MakeLineAvx2(run, taps, from, blocks, line); };
  auto blendRow = [&](const std::int16_t* first, const std::int16_t* second, int w, std::uint32_t* out) {
    BlendRowAvx2(first, second, w, cols, out);
  };
  auto turn = [&](int first, int count, std::uint32_t* out) {
    TurnAvx2(source, sourceStride, plan.sourceWidth, plan.rowFirst, plan.rowCount, first, count, out);
  };
  Run(plan, y0, rows, destination, destinationStride, static_cast<std::size_t>(blocks) * kBlock * 4, turn,
      makeLine, blendRow);
}

using TurnScaleFn = decltype(&TurnScaleGeneric);

TurnScaleFn Choose() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") ? &TurnScaleAvx2 : &TurnScaleGeneric;
}

const TurnScaleFn kTurnScale = Choose();

}  // namespace

TurnScalePlan PlanTurnScale(double a, double b, double c, double d, int boxX, int boxY, int boxW,
                            int boxH, int sourceWidth, int sourceHeight) {
  TurnScalePlan plan;
  if (boxW <= 0 || boxH <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return plan;
  plan.width = boxW;
  plan.height = boxH;
  plan.sourceWidth = sourceWidth;
  plan.sourceHeight = sourceHeight;
  const std::size_t across = static_cast<std::size_t>(boxW) + kBlock;
  plan.row0.resize(across);
  plan.row1.resize(across);
  plan.rowWeight.resize(across);
  AxisTaps(c, d, boxX, boxW, sourceHeight, plan.row0.data(), plan.row1.data(), plan.rowWeight.data());
  const auto [lo0, hi0] = std::minmax_element(plan.row0.begin(), plan.row0.end());
  const auto [lo1, hi1] = std::minmax_element(plan.row1.begin(), plan.row1.end());
  plan.rowFirst = std::min(*lo0, *lo1);
  plan.rowCount = std::max(*hi0, *hi1) - plan.rowFirst + 1;
  for (std::size_t i = 0; i < across; ++i) {
    plan.row0[i] -= plan.rowFirst;
    plan.row1[i] -= plan.rowFirst;
  }
  const std::size_t down = static_cast<std::size_t>(boxH) + kBlock;
  plan.column0.resize(down);
  plan.column1.resize(down);
  plan.columnWeight.resize(down);
  AxisTaps(a, b, boxY, boxH, sourceWidth, plan.column0.data(), plan.column1.data(), plan.columnWeight.data());
  SpreadTaps(plan);
  return plan;
}

void TurnScaleGeneric(const TurnScalePlan& plan, const std::uint8_t* source, std::size_t sourceStride,
                      int x0, int y0, int cols, int rows, std::uint32_t* destination,
                      std::size_t destinationStride) {
  if (!RangeValid(plan, x0, y0, cols, rows)) return;
  auto makeLine = [&](const std::uint32_t* column, std::int16_t* line) {
    for (int i = 0; i < cols; ++i) {
      const std::uint32_t a = column[plan.row0[x0 + i]], b = column[plan.row1[x0 + i]];
      const int w = plan.rowWeight[x0 + i];
      for (int k = 0; k < 4; ++k) {
        const int ca = static_cast<int>(a >> (8 * k) & 0xff), cb = static_cast<int>(b >> (8 * k) & 0xff);
        line[4 * i + k] = static_cast<std::int16_t>(ca * 128 + MulHighRound((cb - ca) * 128, w));
      }
    }
  };
  auto blendRow = [&](const std::int16_t* first, const std::int16_t* second, int w, std::uint32_t* out) {
    for (int i = 0; i < cols; ++i) {
      std::uint32_t p = 0;
      for (int k = 0; k < 4; ++k) {
        const int v = first[4 * i + k] + MulHighRound(second[4 * i + k] - first[4 * i + k], w);
        p |= static_cast<std::uint32_t>((v + 64) >> 7) << (8 * k);
      }
      out[i] = p;
    }
  };
  auto turn = [&](int first, int count, std::uint32_t* out) {
    TurnQuarter(source, plan.sourceWidth, plan.sourceHeight, sourceStride, true, true, plan.rowFirst, first,
                plan.rowCount, count, out);
  };
  Run(plan, y0, rows, destination, destinationStride, static_cast<std::size_t>(cols) * 4, turn, makeLine,
      blendRow);
}

void TurnScale(const TurnScalePlan& plan, const std::uint8_t* source, std::size_t sourceStride, int x0, int y0,
               int cols, int rows, std::uint32_t* destination, std::size_t destinationStride) {
  kTurnScale(plan, source, sourceStride, x0, y0, cols, rows, destination, destinationStride);
}

bool TurnScaleUsesAvx2() { return kTurnScale != &TurnScaleGeneric; }

}  // namespace render
