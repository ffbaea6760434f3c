#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/host/cpu_features.h"

// Bilinear sampling of a picture turned by a quarter (with or without a mirror) and scaled, in
// one pass per strip, without a turned copy of the whole picture: destination x runs along the
// source's rows, destination y along its columns. The camera frame reaches the screen this way
// every frame.
namespace render {

// Where each pixel of a destination box samples the source, worked out once per draw. Per axis:
// the two texels a pixel blends (clamped to the edge, as padded sampling does) and the weight of
// the second in 1/32768ths. The arrays run a block of 8 past the box so that whole blocks can
// be read.
struct TurnScalePlan {
  int width = 0, height = 0;  // the destination box
  int sourceWidth = 0, sourceHeight = 0;
  // Along destination x: the two source rows, counted from rowFirst; rowCount rows are used.
  int rowFirst = 0, rowCount = 0;
  std::vector<std::int32_t> row0, row1;
  std::vector<std::int16_t> rowWeight;
  // Along destination y: the two source columns.
  std::vector<std::int32_t> column0, column1;
  std::vector<std::int16_t> columnWeight;
  // The x taps as the AVX2 version reads them, in blocks of eight from the box's left edge: a
  // window of eight texels holding the block's taps (-1 when they do not fit, to gather), the
  // taps within it, and the weights spread over the channels in the lanes' order.
  struct Blocks {
    std::vector<std::int32_t> window, tap0, tap1;
    std::vector<std::int16_t> weights;
  } blocks;
};

// For a framebuffer-to-texel map texel x = a * fy + b, texel y = c * fx + d (texel centres at
// k + 0.5, pixel centres at f + 0.5) over the box at (boxX, boxY) of boxW x boxH pixels.
TurnScalePlan PlanTurnScale(double a, double b, double c, double d, int boxX, int boxY, int boxW,
                            int boxH, int sourceWidth, int sourceHeight);

// Samples the part of the plan's box at (x0, y0) of cols x rows (box coordinates) from
// `source` (rows sourceStride bytes apart) into `destination` (rows destinationStride pixels
// apart). Pixels are RGBA8 as in pixel.h; all four channels are blended, so premultiplied
// sources stay premultiplied.
void TurnScale(const TurnScalePlan& plan, const std::uint8_t* source, std::size_t sourceStride,
               int x0, int y0, int cols, int rows, std::uint32_t* destination,
               std::size_t destinationStride);
// The generic x86-64 (SSE2) version, always available; every variant gives the same pixels.
void TurnScaleGeneric(const TurnScalePlan& plan, const std::uint8_t* source, std::size_t sourceStride,
                      int x0, int y0, int cols, int rows, std::uint32_t* destination,
                      std::size_t destinationStride);
// What TurnScaleThroughTable reads: opaque RGBA texels, of which only the luminance is used,
// or a plane of luminance, one byte a texel (as a camera frame may carry), `stride` bytes a row.
struct LumaSource {
  enum class Kind { Rgba, Plane };
  Kind kind = Kind::Rgba;
  const std::uint8_t* bytes = nullptr;
  std::size_t stride = 0;
};
// TurnScale of a grey picture followed by EffectChain's table pass, in one pass: only
// luminance is resampled (with the same taps and arithmetic, from the texels' unrounded
// luminance), then expanded through `table` (entry i is the colour for level i) into opaque
// pixels. A pixel's level is within one of Luma8 of TurnScale's pixel. False, writing nothing,
// where this processor or the clip does not allow it (the caller then takes the two passes).
bool TurnScaleThroughTable(const TurnScalePlan& plan, const LumaSource& source, int x0, int y0, int cols,
                           int rows, std::uint32_t* destination, std::size_t destinationStride,
                           const std::uint32_t* table);

// Each variant of the two, for tests and benches; the generic TurnScaleThroughTable always
// declines. The versions are the levels TurnScale and TurnScaleThroughTable run.
using TurnScaleFn = decltype(&TurnScaleGeneric);
const host::CpuVariants<TurnScaleFn>& TurnScaleVariants();
const char* TurnScaleVersion();
using TurnScaleThroughTableFn = decltype(&TurnScaleThroughTable);
const host::CpuVariants<TurnScaleThroughTableFn>& TurnScaleThroughTableVariants();
const char* TurnScaleThroughTableVersion();

}  // namespace render
