/*
 * Exercises text at three levels: pixels drawn into a framebuffer, the layout that Lay returns
 * without drawing, and the glyph cache and UTF-8 decoder beneath. Drawn text is judged by scanning
 * for pixels that differ from the background, so the framebuffer must first be cleared to the same
 * colour that FindInk is given. Layout checks use tolerances or inequalities where the result
 * depends on font metrics.
 */
#include <gtest/gtest.h>

#include "platform/render/framebuffer.h"
#include "platform/render/text_rasterizer.h"

namespace {

using render::BoxF;
using render::TextAnchor;
using render::TextStyle;

// Bounds of the pixels that differ from the background, and the colour of the most covered one.
struct Ink {
  // The bounds start inverted, so the first differing pixel sets all four, and x1 stays -1 when
  // nothing was drawn. All bounds are inclusive.
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  host::Color32 strongest{};
  bool Any() const { return x1 >= 0; }
};

Ink FindInk(const render::Framebuffer& fb, host::Color32 background) {
  Ink ink;
  int best = -1;
  for (int y = 0; y < fb.Height(); ++y)
    for (int x = 0; x < fb.Width(); ++x) {
      const host::Color32 c = fb.GetPixel(x, y);
      // Alpha is left out of the distance. The largest distance marks the pixel least blended with
      // the background, which is closest to the pure text colour.
      const int d = std::abs(c.r - background.r) + std::abs(c.g - background.g) + std::abs(c.b - background.b);
      if (d == 0) continue;
      ink.x0 = std::min(ink.x0, x); ink.y0 = std::min(ink.y0, y);
      ink.x1 = std::max(ink.x1, x); ink.y1 = std::max(ink.y1, y);
      if (d > best) { best = d; ink.strongest = c; }
    }
  return ink;
}

TEST(Text, DrawnInsideItsRectangleInItsColour) {
  render::Framebuffer fb(200, 100);
  fb.Clear({255, 255, 255});
  TextStyle style;
  style.size = 24;
  style.color = {0.8f, 0.1f, 0.1f, 1};
  const BoxF box{40, 20, 120, 40};
  render::TextRasterizer().Draw(fb, style, "Hello", box);
  const Ink ink = FindInk(fb, {255, 255, 255});
  ASSERT_TRUE(ink.Any());
  EXPECT_GE(ink.x0, 40);
  EXPECT_LE(ink.x1, 160);
  EXPECT_GE(ink.y0, 20);
  EXPECT_LE(ink.y1, 60);
  EXPECT_GT(ink.x1 - ink.x0, 40);  // five letters of 24 px, not one blob
  // 0.8 * 255 = 204 and 0.1 * 255 = 25.5, rounded to 26.
  EXPECT_NEAR(ink.strongest.r, 204, 2);
  EXPECT_NEAR(ink.strongest.g, 26, 2);
  EXPECT_NEAR(ink.strongest.b, 26, 2);
}

TEST(Text, AlignmentPlacesTheInkInTheBox) {
  const BoxF box{0, 0, 300, 120};
  struct Case { TextAnchor anchor; int column, row; };  // 0 start, 1 middle, 2 end
  const Case cases[] = {{TextAnchor::UpperLeft, 0, 0},   {TextAnchor::UpperCenter, 1, 0},
                        {TextAnchor::UpperRight, 2, 0},  {TextAnchor::MiddleCenter, 1, 1},
                        {TextAnchor::LowerLeft, 0, 2},   {TextAnchor::LowerRight, 2, 2}};
  for (const Case& c : cases) {
    TextStyle style;
    style.size = 20;
    style.alignment = c.anchor;
    const auto layout = render::TextRasterizer().Lay(style, "Scan", box);
    ASSERT_FALSE(layout.glyphs.empty());
    const float centreX = layout.ink.x + layout.ink.width / 2, centreY = layout.ink.y + layout.ink.height / 2;
    // Indexed by column: ink flush left has its centre half its width from 0, centred ink sits at
    // 300 / 2 = 150, and flush right ink is half its width short of 300.
    const float wantX[] = {layout.ink.width / 2, 150, 300 - layout.ink.width / 2};
    const float wantY[] = {layout.ink.height / 2, 60, 120 - layout.ink.height / 2};
    // Side bearings and the line's ascent and descent keep the ink a few pixels off the edges.
    EXPECT_NEAR(centreX, wantX[c.column], 4) << static_cast<int>(c.anchor);
    EXPECT_NEAR(centreY, wantY[c.row], 8) << static_cast<int>(c.anchor);
  }
}

TEST(Text, WrapsAtSpacesAndBreaksAtNewlines) {
  TextStyle style;
  style.size = 16;
  render::TextRasterizer r;
  EXPECT_EQ(r.Lay(style, "one two three four", {0, 0, 1000, 100}).lineCount, 1);
  // A 60 px box is too narrow for the line that fitted in 1000 px, so it must split into at least
  // three; with wrapping off, the same box gives one line again.
  EXPECT_GE(r.Lay(style, "one two three four", {0, 0, 60, 100}).lineCount, 3);
  EXPECT_EQ(r.Lay(style, "one\ntwo", {0, 0, 1000, 100}).lineCount, 2);
  style.wrap = false;
  EXPECT_EQ(r.Lay(style, "one two three four", {0, 0, 60, 100}).lineCount, 1);
  // A bigger size gives bigger ink.
  TextStyle big = style;
  big.size = 32;
  // The size doubles from 16 to 32; asking for 1.6 times the height leaves room for rounding to
  // whole pixels.
  EXPECT_GT(r.Lay(big, "Ag", {0, 0, 500, 100}).ink.height, 1.6f * r.Lay(style, "Ag", {0, 0, 500, 100}).ink.height);
}

TEST(Text, GlyphsAreRasterisedOnce) {
  render::GlyphCache cache;
  render::TextRasterizer r(cache);
  TextStyle style;
  style.size = 18;
  render::Framebuffer fb(100, 40);
  r.Draw(fb, style, "abcabc", {0, 0, 100, 40});
  const std::size_t afterFirst = cache.Size();
  // Six letters but three distinct glyphs, so repeats within one string share an entry.
  EXPECT_EQ(afterFirst, 3u);
  r.Draw(fb, style, "cab", {0, 0, 100, 40});
  EXPECT_EQ(cache.Size(), afterFirst);
  // Size and style each count as part of a glyph's identity: "a" at 19 px adds one entry, and its
  // bold form adds another.
  style.size = 19;
  r.Draw(fb, style, "a", {0, 0, 100, 40});
  EXPECT_EQ(cache.Size(), afterFirst + 1);
  style.style = render::FontStyle::Bold;
  r.Draw(fb, style, "a", {0, 0, 100, 40});
  EXPECT_EQ(cache.Size(), afterFirst + 2);
}

TEST(Text, Utf8DecodingReplacesBrokenSequences) {
  EXPECT_EQ(render::TextRasterizer::DecodeUtf8("A\xC3\xA9\xE2\x82\xAC"), std::u32string(U"A\u00e9\u20ac"));
  EXPECT_EQ(render::TextRasterizer::DecodeUtf8("\xC3"), std::u32string(U"\uFFFD"));
  // The literal is split because a hex escape would otherwise take the b as a further digit. Each
  // bad byte yields its own replacement character, and decoding resumes at the valid b.
  EXPECT_EQ(render::TextRasterizer::DecodeUtf8("\xC0\xAF" "b"), std::u32string(U"\uFFFD\uFFFD" "b"));  // overlong
  EXPECT_EQ(render::TextRasterizer::DecodeUtf8("\xED\xA0\x80"), std::u32string(U"\uFFFD\uFFFD\uFFFD"));  // surrogate
}

TEST(Text, UnknownFontFallsBackToTheDefaultFamily) {
  EXPECT_EQ(render::GlyphCache::FontPath("../../etc/passwd", render::FontStyle::Normal),
            render::GlyphCache::FontPath("DejaVuSans", render::FontStyle::Normal));
  // Guards against the fallback catching known families too, which would make the comparison above
  // pass for the wrong reason.
  EXPECT_NE(render::GlyphCache::FontPath("DejaVuSerif", render::FontStyle::Bold),
            render::GlyphCache::FontPath("DejaVuSans", render::FontStyle::Bold));
}

}  // namespace
