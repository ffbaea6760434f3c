#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/turn_scale.h"

// The frame of TurnScale shared by its generic and AVX2 versions (not for other callers).
//
// The picture is blended in two steps, as a separable resize does. For a chunk of destination
// rows, the source columns they read are first copied turned, so that each becomes a short
// contiguous run that stays in the cache (read straight from the source, a column misses it on
// every texel). A line of the destination's width is then blended from one run (between two
// source rows a pixel); each destination row blends two lines, and lines are kept while
// consecutive rows share them. Lines carry 6 bits below the 8-bit level; both steps multiply
// as _mm_mulhi_epi16 does (a * b >> 16), so the two versions agree to the bit.
namespace render::turn_scale {

inline constexpr int kBlock = 8;  // the padding of the plan's arrays
// Destination rows per turned copy: a camera frame's chunk is then about 40 columns.
inline constexpr int kChunkRows = 64;

inline bool RangeValid(const TurnScalePlan& plan, int x0, int y0, int cols, int rows) {
  return cols > 0 && rows > 0 && x0 >= 0 && y0 >= 0 && x0 + cols <= plan.width && y0 + rows <= plan.height;
}

// Buffers kept between calls on the same thread: a frame draws many strips.
struct Scratch {
  std::array<std::vector<std::int16_t>, 2> lines;
  std::unique_ptr<std::uint32_t[]> turned;  // every texel read is written first
  std::size_t capacity = 0;
};

// Draws the rows chunk by chunk. turn(first, count, out) copies source columns first ..
// first + count - 1, each as a run of the plan's rowCount rows from rowFirst (room is left for
// a block of columns more); makeLine(run, line) makes a line of lineValues from one run;
// blendRow(line, line, weight, out) writes a destination row.
template <class Turn, class MakeLine, class BlendRow>
void Run(const TurnScalePlan& plan, int y0, int rows, std::uint32_t* destination,
         std::size_t destinationStride, std::size_t lineValues, Turn&& turn, MakeLine&& makeLine,
         BlendRow&& blendRow) {
  thread_local Scratch scratch;
  for (auto& l : scratch.lines)
    if (l.size() < lineValues) l.resize(lineValues);
  std::array<int, 2> held = {-1, -1};  // the source column each line was made from
  const std::size_t run = static_cast<std::size_t>(plan.rowCount);
  for (int chunk = y0; chunk < y0 + rows; chunk += kChunkRows) {
    const int end = std::min(chunk + kChunkRows, y0 + rows);
    const auto [lo0, hi0] = std::minmax_element(plan.column0.begin() + chunk, plan.column0.begin() + end);
    const auto [lo1, hi1] = std::minmax_element(plan.column1.begin() + chunk, plan.column1.begin() + end);
    const int first = std::min(*lo0, *lo1), count = std::max(*hi0, *hi1) - first + 1;
    const std::size_t need = static_cast<std::size_t>(count + kBlock) * run + kBlock;
    if (need > scratch.capacity) {
      scratch.turned = std::make_unique_for_overwrite<std::uint32_t[]>(need);
      scratch.capacity = need;
    }
    std::uint32_t* turned = scratch.turned.get();
    turn(first, count, turned);
    // A window of texels read as one vector may reach a little past the last run.
    std::fill_n(turned + static_cast<std::size_t>(count) * run, kBlock, 0u);
    // The line of `column`, made unless held, never in place of the line of `keep`.
    auto line = [&](int column, int keep) -> const std::int16_t* {
      for (std::size_t k = 0; k < 2; ++k)
        if (held[k] == column) return scratch.lines[k].data();
      const std::size_t slot = held[0] == keep ? 1 : 0;
      makeLine(turned + static_cast<std::size_t>(column - first) * run, scratch.lines[slot].data());
      held[slot] = column;
      return scratch.lines[slot].data();
    };
    for (int y = chunk; y < end; ++y) {
      const int c0 = plan.column0[y], c1 = plan.column1[y];
      const int w = c0 == c1 ? 0 : plan.columnWeight[y];
      const std::int16_t* a = line(c0, c1);
      const std::int16_t* b = w ? line(c1, c0) : a;
      blendRow(a, b, w, destination + static_cast<std::size_t>(y - y0) * destinationStride);
    }
  }
}

// Fills plan.blocks from the plan's x taps (width and row arrays).
void SpreadTaps(TurnScalePlan& plan);

// The AVX2 version (turn_scale_avx2.cpp); call only where the processor has AVX2.
void TurnScaleAvx2(const TurnScalePlan& plan, const std::uint8_t* source, std::size_t sourceStride,
                   int x0, int y0, int cols, int rows, std::uint32_t* destination,
                   std::size_t destinationStride);

// TurnScaleThroughTable's AVX2 version (turn_scale_avx2.cpp); the same contract.
bool TurnScaleThroughTableAvx2(const TurnScalePlan& plan, const LumaSource& source, int x0, int y0, int cols,
                               int rows, std::uint32_t* destination, std::size_t destinationStride,
                               const std::uint32_t* table);

// TurnScaleThroughTable's AVX-512 version (turn_scale_avx2.cpp); call only on a processor of
// host::CpuLevel::Avx512. False where it does not apply (a clip that does not start on a
// block of the plan).
bool TurnScaleThroughTableAvx512(const TurnScalePlan& plan, const LumaSource& source, int x0, int y0,
                                 int cols, int rows, std::uint32_t* destination,
                                 std::size_t destinationStride, const std::uint32_t* table);

}  // namespace render::turn_scale
