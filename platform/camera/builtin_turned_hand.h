#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/camera/builtin_row_kernels.h"
#include "platform/camera/builtin_sprite.h"

namespace camera {

// Where a sprite is laid in the upright scene: its pivot (in texels of the full-size sprite) at
// scene pixel (px, py), turned by `angle` radians and scaled by `scale`; `unit` is how many
// full-size texels one of its texels stands for (the shadow is drawn at a quarter of the size).
struct SpritePlacement {
  double pivotX = 0, pivotY = 0, unit = 1;
  double px = 0, py = 0, angle = 0, scale = 1;
  int sceneWidth = 0;  // the upright scene's width: frame (fx, fy) is scene (sceneWidth - 1 - fy, fx)
};

// The hand and its shadow resampled once at one angle and size, in frame pixels: the hand as
// runs of texels (opaque runs are copied, the soft edges laid over), the shadow as how much it
// darkens the wall's brightness (none where the hand hides it). A frame lays both at a whole-pixel
// offset from where they were drawn.
class TurnedHand {
 public:
  static TurnedHand Make(const BuiltinSprite& hand, const SpritePlacement& handPlace, const BuiltinSprite& shadow,
                         const SpritePlacement& shadowPlace);

  // Frame row `fy` of the wall's brightness (`width` bytes) darkened where the shadow falls, the
  // layers moved by (dx, dy) frame pixels: `wall` itself where no shadow falls on the row, else
  // `scratch`, filled.
  const std::uint8_t* ShadeRow(int fy, int dx, int dy, const std::uint8_t* wall, std::uint8_t* scratch, int width,
                               kernels::ShadeLevelsFn shade) const;
  // Lays the hand over frame row `fy` (`width` pixels), moved by (dx, dy).
  void PasteRow(int fy, int dx, int dy, std::uint32_t* row, int width) const;
  std::size_t Bytes() const;

 private:
  struct Span {
    int x, count;
    bool opaque;
    std::uint32_t at;  // first texel in texels_
  };
  struct ShadeRun {
    int x = 0, count = 0;
    std::uint32_t at = 0;  // first byte in shade_
  };
  void KeepRow(int x0, const std::vector<std::uint32_t>& texels);

  int handY0_ = 0;
  std::vector<std::uint32_t> rowSpans_;  // row r's spans are spans_[rowSpans_[r], rowSpans_[r + 1])
  std::vector<Span> spans_;
  std::vector<std::uint32_t> texels_;
  int shadeY0_ = 0;
  std::vector<ShadeRun> shadeRows_;
  std::vector<std::uint8_t> shade_;
};

}  // namespace camera
