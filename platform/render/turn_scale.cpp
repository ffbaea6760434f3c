/*
 * Resamples a picture turned by a quarter and scaled, as two blends in 16-bit fixed point.
 * PlanTurnScale works out taps and weights for both axes, and TurnScaleGeneric hands Run three
 * steps that use them. Turn copies a strip of source columns so that a column's texels lie side by
 * side, MakeLine blends those along destination x into 16-bit lines, and BlendRow blends two lines
 * along destination y into pixels. TurnScale and TurnScaleThroughTable call the variant picked for
 * the processor during static initialization.
 */
#include "platform/render/turn_scale.h"

#include <emmintrin.h>

#include <cmath>
#include <cstring>

#include "platform/render/turn_scale_steps.h"

// The generic x86-64 version: SSE2, four pixels a step.
namespace render {
namespace turn_scale {
namespace {

// One destination axis: pixel f samples source position scale * (f + 0.5) + offset.
void AxisTaps(double scale, double offset, int origin, int count, int size, std::int32_t* first,
              std::int32_t* second, std::int16_t* weight) {
  // Needs a count of at least 1 and arrays of count + kBlock, as the padding copies the last
  // entry.
  const bool mirrored = scale < 0;
  const double last = size - 1;
  for (int i = 0; i < count; ++i) {
    const double f = origin + i + 0.5;
    // A mirrored axis is measured from the far edge, so positions grow with f either way and
    // ties fall as they did on the upright copy.
    const double q = mirrored ? size - (scale * f + offset) : scale * f + offset;
    // Texel k has its centre at k + 0.5, hence the half. With scale 0.5, offset 0 and f = 1.5, q
    // is 0.75 and p 0.25: taps 0 and 1, weight 8192.
    double p = q - 0.5;
    // A NaN would pass through floor and clamp, and casting it to int is undefined.
    if (!std::isfinite(p)) p = 0;
    const double k = std::floor(p);
    // Clamped as double, since a far-off position may not fit an int. At p = -0.25 both taps
    // become 0, so the edge texel blends with itself.
    int i0 = static_cast<int>(std::clamp(k, 0.0, last));
    int i1 = static_cast<int>(std::clamp(k + 1, 0.0, last));
    if (mirrored) {
      i0 = size - 1 - i0;
      i1 = size - 1 - i1;
    }
    first[i] = i0;
    second[i] = i1;
    // A fraction that rounds up to 1 would give 32768, which a 16-bit weight cannot hold.
    weight[i] = static_cast<std::int16_t>(std::min(32767L, std::lround((p - k) * 32768.0)));
  }
  for (int i = count; i < count + kBlock; ++i) {  // the padding repeats the last pixel
    first[i] = first[count - 1];
    second[i] = second[count - 1];
    weight[i] = weight[count - 1];
  }
}

// out[c * rows + r] = source row rowFirst + r, column first + c: 4 x 4 blocks turned in
// registers, the ragged edges texel by texel.
void Turn(const std::uint8_t* source, std::size_t sourceStride, int sourceWidth, int rowFirst, int rows,
          int first, int count, std::uint32_t* out) {
  const std::size_t run = static_cast<std::size_t>(rows);
  auto at = [&](int r, int c) {
    return source + static_cast<std::size_t>(rowFirst + r) * sourceStride + static_cast<std::size_t>(first + c) * 4;
  };
  // Whole blocks may pass `count` while the source has the columns: into the room left.
  const int blockColumns = std::min((count + 3) / 4 * 4, (sourceWidth - first) / 4 * 4);
  // For count 6, blockColumns is 8 with ten source columns left but 4 with seven, so out needs
  // room for count rounded up to four. Rows are rounded down instead, because extra ones would
  // land in the next column's run.
  const int blockRows = rows / 4 * 4;
  for (int r = 0; r < blockRows; r += 4)
    for (int c = 0; c < blockColumns; c += 4) {
      __m128i v[4];
      for (int k = 0; k < 4; ++k) v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at(r + k, c)));
      // Interleaving rows 0 with 1 and 2 with 3, then joining halves, leaves o[k] holding column c
      // + k from top to bottom.
      const __m128i t0 = _mm_unpacklo_epi32(v[0], v[1]), t1 = _mm_unpackhi_epi32(v[0], v[1]);
      const __m128i t2 = _mm_unpacklo_epi32(v[2], v[3]), t3 = _mm_unpackhi_epi32(v[2], v[3]);
      const __m128i o[4] = {_mm_unpacklo_epi64(t0, t2), _mm_unpackhi_epi64(t0, t2), _mm_unpacklo_epi64(t1, t3),
                            _mm_unpackhi_epi64(t1, t3)};
      for (int k = 0; k < 4; ++k)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + static_cast<std::size_t>(c + k) * run + r), o[k]);
    }
  auto single = [&](int r, int c) { std::memcpy(out + static_cast<std::size_t>(c) * run + r, at(r, c), 4); };
  // Columns no block reached are copied whole; the loop after this one adds the last rows % 4
  // texels to the block columns, skipping those past count.
  for (int c = blockColumns; c < count; ++c)
    for (int r = 0; r < rows; ++r) single(r, c);
  for (int c = 0; c < std::min(count, blockColumns); ++c)
    for (int r = blockRows; r < rows; ++r) single(r, c);
}

// Lines hold each pixel's four channels in order.
void MakeLine(const std::uint32_t* run, const std::int32_t* tap0, const std::int32_t* tap1,
              const std::int16_t* weight, int blocks, std::int16_t* line) {
  const __m128i zero = _mm_setzero_si128();
  auto texels = [run](const std::int32_t* t) {
    // SSE2 has no gather, so the four texels are fetched one by one.
    return _mm_setr_epi32(static_cast<int>(run[t[0]]), static_cast<int>(run[t[1]]), static_cast<int>(run[t[2]]),
                          static_cast<int>(run[t[3]]));
  };
  for (int k = 0; k < blocks; ++k) {
    const __m128i a = texels(tap0 + 4 * k), b = texels(tap1 + 4 * k);
    const __m128i w = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(weight + 4 * k));
    const __m128i w2 = _mm_unpacklo_epi16(w, w);
    const __m128i wLow = _mm_unpacklo_epi32(w2, w2), wHigh = _mm_unpackhi_epi32(w2, w2);
    const __m128i aLow = _mm_unpacklo_epi8(a, zero), aHigh = _mm_unpackhi_epi8(a, zero);
    const __m128i bLow = _mm_unpacklo_epi8(b, zero), bHigh = _mm_unpackhi_epi8(b, zero);
    // Lines carry six fraction bits. The difference is shifted by 7 because mulhi drops 16 bits
    // while the weight has 15; 255 << 7 = 32640 still fits. From 100 to 200 at weight 8192 this
    // gives 6400 + 1600 = 8000, which is 125 * 64.
    const __m128i low = _mm_add_epi16(_mm_slli_epi16(aLow, 6),
                                      _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(bLow, aLow), 7), wLow));
    const __m128i high = _mm_add_epi16(_mm_slli_epi16(aHigh, 6),
                                       _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(bHigh, aHigh), 7), wHigh));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(line + 16 * k), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(line + 16 * k + 8), high);
  }
}

// Blends four pixels of two lines and rounds them to bytes. Without `blend`, `second` is not read.
inline __m128i BlendBlock(const std::int16_t* first, const std::int16_t* second, __m128i weight, bool blend) {
  const __m128i half = _mm_set1_epi16(32);
  const __m128i* f = reinterpret_cast<const __m128i*>(first);
  const __m128i* s = reinterpret_cast<const __m128i*>(second);
  __m128i low = _mm_loadu_si128(f), high = _mm_loadu_si128(f + 1);
  if (blend) {
    // Line values reach at most 255 * 64 = 16320, so the doubled difference fits 16 bits. From
    // 8000 to 6400 at weight 16384 gives 7200, which the rounding below turns into 113.
    low = _mm_add_epi16(low, _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(_mm_loadu_si128(s), low), 1), weight));
    high = _mm_add_epi16(high, _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(_mm_loadu_si128(s + 1), high), 1), weight));
  }
  low = _mm_srli_epi16(_mm_add_epi16(low, half), 6);
  high = _mm_srli_epi16(_mm_add_epi16(high, half), 6);
  return _mm_packus_epi16(low, high);
}

void BlendRow(const std::int16_t* first, const std::int16_t* second, int w, int cols, std::uint32_t* out) {
  const __m128i weight = _mm_set1_epi16(static_cast<short>(w));
  const int whole = cols / 4;
  for (int j = 0; j < whole; ++j)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * j), BlendBlock(first + 16 * j, second + 16 * j, weight, w != 0));
  if (whole * 4 < cols) {
    // A last partial block goes through a buffer so that pixels beyond cols keep their contents.
    alignas(16) std::uint32_t rest[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(rest), BlendBlock(first + 16 * whole, second + 16 * whole, weight, w != 0));
    std::memcpy(out + 4 * whole, rest, static_cast<std::size_t>(cols - 4 * whole) * 4);
  }
}

}  // namespace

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
    // Taps 12 to 19 fit a window at 12 and are stored as 0 to 7; taps 12 to 20 do not, so they
    // stay counted from rowFirst.
    t.window[static_cast<std::size_t>(j)] = window;
    const int shift = window < 0 ? 0 : window;
    for (std::size_t i = 0; i < kBlock; ++i) {
      t.tap0[at + i] = plan.row0[at + i] - shift;
      t.tap1[at + i] = plan.row1[at + i] - shift;
      // Unpacked to 16 bits, pixels 0, 1, 4, 5 sit in the low half and 2, 3, 6, 7 in the high
      // one, each as four channels.
      const std::size_t slot = (i & 2 ? 16 : 0) + 4 * ((i & 1) + 2 * (i >> 2));
      // at * 4 is the block's first weight, as a pixel has four. Pixel 5 goes to slot 12, the last
      // place in the low half, and pixel 2 to slot 16.
      std::fill_n(t.weights.begin() + static_cast<std::ptrdiff_t>(at * 4 + slot), 4, plan.rowWeight[at + i]);
    }
  }
}

}  // namespace turn_scale

TurnScalePlan PlanTurnScale(double a, double b, double c, double d, int boxX, int boxY, int boxW,
                            int boxH, int sourceWidth, int sourceHeight) {
  using turn_scale::AxisTaps, turn_scale::kBlock;
  TurnScalePlan plan;
  // An empty box or source gives a plan of zero size with empty arrays, as AxisTaps cannot take a
  // count of 0.
  if (boxW <= 0 || boxH <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return plan;
  plan.width = boxW;
  plan.height = boxH;
  plan.sourceWidth = sourceWidth;
  plan.sourceHeight = sourceHeight;
  const std::size_t across = static_cast<std::size_t>(boxW) + kBlock;
  plan.row0.resize(across);
  plan.row1.resize(across);
  plan.rowWeight.resize(across);
  // Destination x walks the source's rows, so this axis is bounded by sourceHeight and the column
  // axis below by sourceWidth.
  AxisTaps(c, d, boxX, boxW, sourceHeight, plan.row0.data(), plan.row1.data(), plan.rowWeight.data());
  const auto [lo0, hi0] = std::minmax_element(plan.row0.begin(), plan.row0.end());
  const auto [lo1, hi1] = std::minmax_element(plan.row1.begin(), plan.row1.end());
  // Both taps are searched because on a mirrored axis the second lies before the first. Rows 40 to
  // 59 give rowFirst 40 and rowCount 20, and tap 45 becomes 5, its index in the runs Turn writes.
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
  // Has to follow the rebasing, since it copies from row0 and row1.
  turn_scale::SpreadTaps(plan);
  return plan;
}

void TurnScaleGeneric(const TurnScalePlan& plan, const std::uint8_t* source, std::size_t sourceStride,
                      int x0, int y0, int cols, int rows, std::uint32_t* destination,
                      std::size_t destinationStride) {
  using namespace turn_scale;
  if (!RangeValid(plan, x0, y0, cols, rows)) return;
  // Rounding up makes MakeLine read up to three taps past the clip, which the plan's padding
  // covers at the box's right edge.
  const int blocks = (cols + 3) / 4;
  Run(
      plan, y0, rows, destination, destinationStride, static_cast<std::size_t>(blocks) * 16,
      [&](int first, int count, std::uint32_t* out) {
        Turn(source, sourceStride, plan.sourceWidth, plan.rowFirst, plan.rowCount, first, count, out);
      },
      [&](const std::uint32_t* run, std::int16_t* line) {
        MakeLine(run, plan.row0.data() + x0, plan.row1.data() + x0, plan.rowWeight.data() + x0, blocks, line);
      },
      [&](const std::int16_t* a, const std::int16_t* b, int w, std::uint32_t* out) { BlendRow(a, b, w, cols, out); });
}

namespace {

// Fills the generic slot, so a call that lands here reports false and leaves the destination
// untouched.
bool ThroughTableDeclined(const TurnScalePlan&, const LumaSource&, int, int, int, int, std::uint32_t*, std::size_t,
                          const std::uint32_t*) {
  return false;
}

constexpr host::CpuVariants<TurnScaleFn> kTurnScaleVariants{&TurnScaleGeneric, &turn_scale::TurnScaleAvx2, nullptr};
// Worked out per table because the two fill different slots. The pointer is set from the level, so
// the level must be defined first.
const host::CpuLevel kTurnScaleLevel = kTurnScaleVariants.LevelFor(host::ChosenCpuLevel());
const TurnScaleFn kTurnScale = kTurnScaleVariants.For(kTurnScaleLevel);

constexpr host::CpuVariants<TurnScaleThroughTableFn> kThroughTableVariants{
    &ThroughTableDeclined, &turn_scale::TurnScaleThroughTableAvx2, &turn_scale::TurnScaleThroughTableAvx512};
const host::CpuLevel kThroughTableLevel = kThroughTableVariants.LevelFor(host::ChosenCpuLevel());
const TurnScaleThroughTableFn kThroughTable = kThroughTableVariants.For(kThroughTableLevel);

}  // namespace

void TurnScale(const TurnScalePlan& plan, const std::uint8_t* source, std::size_t sourceStride, int x0, int y0,
               int cols, int rows, std::uint32_t* destination, std::size_t destinationStride) {
  kTurnScale(plan, source, sourceStride, x0, y0, cols, rows, destination, destinationStride);
}

bool TurnScaleThroughTable(const TurnScalePlan& plan, const LumaSource& source, int x0, int y0, int cols,
                           int rows, std::uint32_t* destination, std::size_t destinationStride,
                           const std::uint32_t* table) {
  return kThroughTable(plan, source, x0, y0, cols, rows, destination, destinationStride, table);
}

const host::CpuVariants<TurnScaleFn>& TurnScaleVariants() { return kTurnScaleVariants; }
const char* TurnScaleVersion() { return host::CpuLevelName(kTurnScaleLevel); }
const host::CpuVariants<TurnScaleThroughTableFn>& TurnScaleThroughTableVariants() { return kThroughTableVariants; }
const char* TurnScaleThroughTableVersion() {
  return kThroughTableLevel == host::CpuLevel::Generic ? "none" : host::CpuLevelName(kThroughTableLevel);
}

}  // namespace render
