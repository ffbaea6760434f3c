/*
 * Records fills, images and text as commands, in drawing order, and leaves out those that could
 * not show. Replay sends the commands to a Painter, and ReplayThroughTable does so for a list that
 * is a single image. FirstDrawCovers tells whether the first command alone hides what lies beneath
 * a clip rectangle. Keys describes each command as plain values with its pixel bounds, so that
 * lists can be compared without drawing them.
 */
#include "platform/render/draw_list.h"

#include <algorithm>
#include <cmath>

#include "platform/render/painter.h"
#include "platform/render/texture_cache.h"

namespace render {

void DrawList::Fill(const Quad& quad, host::Color color) {
  if (color.a > 0) commands_.emplace_back(FillCommand{quad, color});
}

// The null test here is a guarantee for the rest of the class: Keys dereferences the texture of a
// recorded image unchecked.
void DrawList::Image(const Quad& quad, std::shared_ptr<const ui::Texture> texture, host::Rect uv,
                     host::Color tint) {
  if (texture && tint.a > 0) commands_.emplace_back(ImageCommand{quad, std::move(texture), uv, tint});
}

void DrawList::Text(TextRasterizer::Layout layout, host::Color color) {
  if (!layout.glyphs.empty() && color.a > 0)
    commands_.emplace_back(TextCommand{std::make_shared<const TextRasterizer::Layout>(std::move(layout)), color});
}

// Shares the caller's layout instead of copying its glyphs; the command keeps it alive until it is
// dropped.
void DrawList::Text(std::shared_ptr<const TextRasterizer::Layout> layout, host::Color color) {
  if (layout && !layout->glyphs.empty() && color.a > 0) commands_.emplace_back(TextCommand{std::move(layout), color});
}

void DrawList::Replay(Painter& painter) const {
  struct Visitor {
    Painter& p;
    void operator()(const FillCommand& c) const { p.FillQuad(c.quad, c.color); }
    void operator()(const ImageCommand& c) const { p.DrawTexture(c.quad, c.texture, c.uv, c.tint); }
    void operator()(const TextCommand& c) const { p.DrawGlyphs(*c.layout, c.color); }
  };
  // Recording order is painting order, so later commands land on top of earlier ones.
  for (const auto& c : commands_) std::visit(Visitor{painter}, c);
}

// False means that the image was not drawn this way, either because the list is not exactly one
// image or because the painter declined.
bool DrawList::ReplayThroughTable(Painter& painter, const std::uint32_t* table) const {
  if (commands_.size() != 1) return false;
  const auto* i = std::get_if<ImageCommand>(&commands_.front());
  return i && painter.DrawTextureThroughTable(i->quad, i->texture, i->uv, i->tint, table);
}

// Errs towards false: text, a translucent colour or tint, or a texture that is not known to be
// opaque does not count as covering, even if it happens to.
bool DrawList::FirstDrawCovers(PixelRect clip, int width, int height, TextureCache& textures) const {
  if (commands_.empty()) return false;
  const Quad* quad = nullptr;
  if (const auto* f = std::get_if<FillCommand>(&commands_.front())) {
    if (f->color.a >= 1) quad = &f->quad;
  } else if (const auto* i = std::get_if<ImageCommand>(&commands_.front())) {
    if (i->tint.a >= 1 && i->uv.width != 0 && i->uv.height != 0 && [&] { const auto* v = textures.Get(i->texture); return v && v->opaque; }()) quad = &i->quad;
  }
  // A turned quad can leave corners of its pixel rectangle unpainted, so the rectangle test below
  // would not hold for it.
  if (!quad || !quad->IsAxisAligned()) return false;
  const PixelRect c = CoveredPixels(*quad, width, height);
  // The clip must lie wholly inside: for a clip from x = 10 with width 50, the quad has to start
  // at 10 or before and reach 60 or beyond.
  return c.x <= clip.x && c.y <= clip.y && c.x + c.width >= clip.x + clip.width &&
         c.y + c.height >= clip.y + clip.height;
}

// Gives one key per command, at the same index; old contents of `out` are discarded.
void DrawList::Keys(int width, int height, std::vector<Key>& out) const {
  out.clear();
  auto put = [](float* to, host::Color c) { to[0] = c.r; to[1] = c.g; to[2] = c.b; to[3] = c.a; };
  auto quad = [&](Key& k, const Quad& q) {
    const float g[6] = {q.origin.x, q.origin.y, q.axisS.x, q.axisS.y, q.axisT.x, q.axisT.y};
    std::copy(g, g + 6, k.geometry);
    k.bounds = CoveredPixels(q, width, height);
  };
  struct Visitor {
    Key& k;
    decltype(put)& colour;
    decltype(quad)& place;
    int width, height;
    void operator()(const FillCommand& c) const {
      k.kind = 1;
      place(k, c.quad);
      colour(k.colour, c.color);
    }
    void operator()(const ImageCommand& c) const {
      k.kind = 2;
      place(k, c.quad);
      colour(k.colour, c.tint);
      k.uv[0] = c.uv.x; k.uv[1] = c.uv.y; k.uv[2] = c.uv.width; k.uv[3] = c.uv.height;
      // A bare address used for identity: the key does not keep the texture alive. The version
      // beside it lets keys for the same object differ.
      k.source = c.texture.get();
      k.version = c.texture->Version();
      k.filter = static_cast<int>(c.texture->Filter());
    }
    void operator()(const TextCommand& c) const {
      k.kind = 3;
      colour(k.colour, c.color);
      k.source = c.layout.get();
      k.version = c.layout->version;
      // The ink box is whole pixels: the glyph bitmaps' bounds.
      const BoxF& ink = c.layout->ink;
      // Rounds outwards, then clips to the target: ink from -3.5 with width 20 on a target 100
      // wide gives 0 to 17. Using x0 as the lower limit for x1 keeps the width from going
      // negative, and ink wholly outside ends as an empty rectangle.
      const int x0 = std::clamp(static_cast<int>(std::floor(ink.x)), 0, width);
      const int y0 = std::clamp(static_cast<int>(std::floor(ink.y)), 0, height);
      const int x1 = std::clamp(static_cast<int>(std::ceil(ink.x + ink.width)), x0, width);
      const int y1 = std::clamp(static_cast<int>(std::ceil(ink.y + ink.height)), y0, height);
      k.bounds = x1 > x0 && y1 > y0 ? PixelRect{x0, y0, x1 - x0, y1 - y0} : PixelRect{};
    }
  };
  for (const auto& c : commands_) {
    Key& k = out.emplace_back();
    std::visit(Visitor{k, put, quad, width, height}, c);
  }
}

}  // namespace render
