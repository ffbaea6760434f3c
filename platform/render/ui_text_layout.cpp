/*
 * Text is laid out by the rasteriser in a box measured down from its top, and each placed glyph
 * then becomes a quad in y-up local space.
 */
#include "platform/render/ui_text_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/render/text_rasterizer.h"
#include "platform/ui/text.h"

namespace render {

void FreeTypeTextLayout(const ui::TextLayoutInput& in, ui::TextLayoutOutput& out) {
  out.glyphs.clear();
  out.atlas = nullptr;
  TextStyle style;
  if (!in.fontName.empty()) style.font = std::string(in.fontName);
  style.size = in.fontSize;
  style.style = static_cast<FontStyle>(static_cast<int>(in.style));
  style.lineSpacing = in.lineSpacing;
  style.alignment = static_cast<TextAnchor>(static_cast<int>(in.alignment));
  // The rasteriser lays out with y down from the top of the box; local space has y up.
  const float top = in.area.y + in.area.height;
  // The box starts at y 0, so glyph rows count from the top edge. With an area from y -20 and
  // height 40, top is 20, and a glyph at row 5 of height 10 gets its lower edge at 20 - 15 = 5.
  const auto layout = TextRasterizer().Lay(style, in.text, {in.area.x, 0, in.area.width, in.area.height});
  out.glyphs.reserve(layout.glyphs.size());
  for (const auto& g : layout.glyphs)
    out.glyphs.push_back({{static_cast<float>(g.x), top - static_cast<float>(g.y + g.glyph->height),
                           static_cast<float>(g.glyph->width), static_cast<float>(g.glyph->height)},
                          {0, 0, 1, 1}});
}

void InstallTextLayout() { ui::Text::SetLayoutFunction(&FreeTypeTextLayout); }

}  // namespace render
