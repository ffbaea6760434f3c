#pragma once
#include <memory>
#include <variant>
#include <vector>

#include "platform/host/math_types.h"
#include "platform/render/pixel.h"
#include "platform/render/quad.h"
#include "platform/render/text_rasterizer.h"
#include "platform/ui/texture.h"

namespace render {

class Painter;
class TextureCache;

// The draws of one layer of a frame, recorded once and replayed through a painter, possibly
// several times with different clips (the renderer draws a frame in strips). Text is laid out
// when recorded.
class DrawList {
 public:
  // What one recorded draw puts on the framebuffer, cheaply compared across frames: two equal
  // keys draw the same pixels over the same picture. Pictures are named by address and version
  // (textures and text layouts take a version unique to the process on every change), so a
  // key holds nothing alive.
  struct Key {
    int kind = 0;
    float geometry[6] = {};  // the quad: origin, axisS, axisT
    float uv[4] = {};
    float colour[4] = {};
    const void* source = nullptr;  // texture or layout
    std::uint64_t version = 0;
    int filter = 0;
    PixelRect bounds;  // every pixel the draw may write, within the framebuffer
    friend bool operator==(const Key&, const Key&) = default;
  };

  void Clear() { commands_.clear(); }
  bool Empty() const { return commands_.empty(); }
  std::size_t Size() const { return commands_.size(); }

  void Fill(const Quad& quad, host::Color color);
  void Image(const Quad& quad, std::shared_ptr<const ui::Texture> texture, host::Rect uv = {0, 0, 1, 1},
             host::Color tint = host::Color::White());
  void Text(TextRasterizer::Layout layout, host::Color color);
  // A layout kept by the caller (laid out once, drawn while unchanged).
  void Text(std::shared_ptr<const TextRasterizer::Layout> layout, host::Color color);

  void Replay(Painter& painter) const;
  // When the layer is one picture that the painter can draw straight through the luminance
  // table (Painter::DrawTextureThroughTable), draws it so and returns true; otherwise draws
  // nothing and returns false.
  bool ReplayThroughTable(Painter& painter, const std::uint32_t* table) const;
  // True when the first draw alone paints every pixel of `clip` opaquely (an opaque picture or
  // fill, upright, covering it), so whatever was under it need not be drawn.
  bool FirstDrawCovers(PixelRect clip, int width, int height, TextureCache& textures) const;
  // The keys of the draws in order, for a framebuffer of width x height, into `out` (reused).
  void Keys(int width, int height, std::vector<Key>& out) const;

 private:
  struct FillCommand { Quad quad; host::Color color; };
  struct ImageCommand { Quad quad; std::shared_ptr<const ui::Texture> texture; host::Rect uv; host::Color tint; };
  struct TextCommand { std::shared_ptr<const TextRasterizer::Layout> layout; host::Color color; };
  std::vector<std::variant<FillCommand, ImageCommand, TextCommand>> commands_;
};

}  // namespace render
