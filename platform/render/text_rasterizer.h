#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/math_types.h"
#include "platform/render/glyph_cache.h"

namespace render {

class Framebuffer;

enum class TextAnchor {
  UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
  MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
  LowerLeft = 6, LowerCenter = 7, LowerRight = 8,
};

struct TextStyle {
  std::string font = "DejaVuSans";
  FontStyle style = FontStyle::Normal;
  int size = 14;  // pixels on the framebuffer
  TextAnchor alignment = TextAnchor::UpperLeft;
  host::Color color = host::Color::Black();
  float lineSpacing = 1.0f;
  bool wrap = true;  // break lines at spaces to fit the width; lines may run past the bottom
};

// A box in framebuffer pixels (top-left origin) with fractional edges.
struct BoxF {
  float x = 0, y = 0, width = 0, height = 0;
};

// Lays out UTF-8 text in a box and draws it through the glyph cache.
class TextRasterizer {
 public:
  struct PlacedGlyph {
    const Glyph* glyph;
    int x, y;  // framebuffer position of the bitmap's top-left corner
  };
  struct Layout {
    std::vector<PlacedGlyph> glyphs;
    int lineCount = 0;
    BoxF ink;  // bounds of every drawn bitmap (empty when nothing is drawn)
    // New, and unique across the process, each time glyphs are laid into this layout: a
    // renderer that kept (address, version) of a drawn layout can tell it is the same.
    std::uint64_t version = 0;
  };

  explicit TextRasterizer(GlyphCache& cache = GlyphCache::Shared()) : cache_(&cache) {}

  Layout Lay(const TextStyle& style, std::string_view utf8, BoxF box) const;
  // The same into `out`, reusing its storage and this rasterizer's working space.
  void Lay(const TextStyle& style, std::string_view utf8, BoxF box, Layout& out);
  void Draw(Framebuffer& target, const TextStyle& style, std::string_view utf8, BoxF box) const;

  // Invalid sequences become U+FFFD.
  static std::u32string DecodeUtf8(std::string_view text);
  static void DecodeUtf8(std::string_view text, std::u32string& out);

 private:
  struct Line { std::size_t from, to; };
  void LayInto(const TextStyle& style, std::string_view utf8, BoxF box, Layout& out, std::u32string& text,
               std::vector<Line>& lines) const;

  GlyphCache* cache_;
  std::u32string text_;      // working space of Lay(..., out)
  std::vector<Line> lines_;
};

}  // namespace render
