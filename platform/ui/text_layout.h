#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "platform/host/math_types.h"

namespace ui {

class Texture;

// Where a text sits in its rectangle.
enum class TextAnchor : int {
  UpperLeft = 0,
  UpperCenter = 1,
  UpperRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  LowerLeft = 6,
  LowerCenter = 7,
  LowerRight = 8,
};

enum class FontStyle : int { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

struct TextLayoutInput {
  std::string_view text;  // UTF-8; '\n' breaks lines
  std::string_view fontName;  // empty: the default font
  int fontSize = 14;
  FontStyle style = FontStyle::Normal;
  float lineSpacing = 1;
  TextAnchor alignment = TextAnchor::UpperLeft;
  host::Rect area;  // the text's rectangle in its local space
};

// One glyph: where it goes (local space) and which part of the atlas it shows.
struct GlyphQuad {
  host::Rect rect;
  host::Rect uv{0, 0, 1, 1};
};

struct TextLayoutOutput {
  std::vector<GlyphQuad> glyphs;
  std::shared_ptr<const Texture> atlas;  // none: glyph quads are drawn solid
};

// Turns a text into glyph quads. The renderer installs one backed by its font rasteriser (glyph
// metrics, an atlas); until then the built-in estimate is used: a fixed advance of 0.6 x the font
// size, lines of font size x line spacing, one solid box per visible character, no wrapping.
using TextLayoutFunction = void (*)(const TextLayoutInput& in, TextLayoutOutput& out);

void EstimateTextLayout(const TextLayoutInput& in, TextLayoutOutput& out);

}  // namespace ui
