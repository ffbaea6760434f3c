#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/host/math_types.h"
#include "platform/render/pixel.h"
#include "platform/render/quad.h"
#include "platform/render/text_rasterizer.h"
#include "platform/ui/texture.h"

namespace render {

class Framebuffer;
class TextureCache;

// The framebuffer pixels a quad covers (centres inside its bounds), clipped to width x height.
PixelRect CoveredPixels(const Quad& quad, int width, int height);

// Draws images into a framebuffer through pixman: solid or textured, with a texture window,
// tint and alpha, through any affine quad; sampling follows the texture's filter mode.
// Pixels are covered when their centre lies inside the quad. Every draw is limited to the clip
// rectangle, so a frame can be drawn strip by strip with the same calls.
class Painter {
 public:
  // `textures` keeps the pixman views of textures across frames; without one the painter
  // keeps its own for its lifetime.
  explicit Painter(Framebuffer& target, TextureCache* textures = nullptr);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  // The whole framebuffer by default.
  void SetClip(PixelRect clip);
  PixelRect Clip() const { return clip_; }

  // A solid colour (straight alpha) over the quad.
  void FillQuad(const Quad& quad, host::Color color);
  // The texture window `uv` (x, y, width, height in texture coordinates, v up; a negative size
  // mirrors) stretched over the quad, multiplied by `tint` (straight alpha).
  void DrawTexture(const Quad& quad, const std::shared_ptr<const ui::Texture>& texture,
                   host::Rect uv = {0, 0, 1, 1}, host::Color tint = host::Color::White());
  // DrawTexture followed by every pixel it wrote mapped through `table` by its luminance (as
  // EffectChain's table pass does), in one pass that resamples only the texels' luminance: for an
  // opaque, untinted, unfaded, bilinear picture turned by a quarter, where this processor has
  // the kernel. Elsewhere false, drawing nothing. A pixel's luminance may be one level off the
  // two-step result.
  bool DrawTextureThroughTable(const Quad& quad, const std::shared_ptr<const ui::Texture>& texture,
                               host::Rect uv, host::Color tint, const std::uint32_t* table);
  // Glyphs laid out by a TextRasterizer, in one colour (straight alpha).
  void DrawGlyphs(const TextRasterizer::Layout& layout, host::Color color);

 private:
  struct Upright;
  struct Turned;
  Upright* UprightFor(const ui::Texture& texture, const void* view, const double fbToTexel[6],
                      int boxX, int boxY, int boxW, int boxH);
  const Turned* TurnedFor(const ui::Texture& texture, const double fbToTexel[6], int boxX, int boxY,
                          int boxW, int boxH);

  Framebuffer* target_;
  PixelRect clip_;
  std::unique_ptr<TextureCache> ownTextures_;
  TextureCache* textures_;
  // Upright copies of quarter-turned textures made during this painter's life, reused by every
  // strip of a frame.
  std::vector<std::unique_ptr<Upright>> upright_;
};

}  // namespace render
