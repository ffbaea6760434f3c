/*
 * Turns UTF-8 text into glyph bitmaps at whole-pixel positions in a box. Both Lay overloads and
 * Draw go through LayInto, which decodes the text, breaks it into lines held as index ranges, then
 * walks those lines to place glyphs and gather the ink bounds. Advances, kerning and line metrics
 * come from the glyph cache, and a layout keeps pointers to the cache's glyphs, so it must not
 * outlive them.
 */
#include "platform/render/text_rasterizer.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/render/painter.h"

namespace render {

std::u32string TextRasterizer::DecodeUtf8(std::string_view s) {
  std::u32string out;
  DecodeUtf8(s, out);
  return out;
}

void TextRasterizer::DecodeUtf8(std::string_view s, std::u32string& out) {
  out.clear();
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    // Zero marks a byte that cannot lead a sequence, such as a continuation byte 0x80 to 0xBF. For
    // C3 A9 the length is 2 and cp goes from 3 to 3 << 6 | 0x29 = 0xE9.
    int len = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
    char32_t cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1f) : len == 3 ? (b0 & 0x0f) : (b0 & 0x07);
    bool ok = len > 0 && i + static_cast<std::size_t>(len) <= s.size();
    for (int k = 1; ok && k < len; ++k) {
      const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      ok = (b & 0xc0) == 0x80;
      cp = cp << 6 | (b & 0x3f);
    }
    // Overlong forms, surrogates and values past U+10FFFF are invalid too.
    static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (ok && (cp < kMin[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))) ok = false;
    out.push_back(ok ? cp : U'\uFFFD');
    // A bad sequence costs one byte, so decoding resumes at the very next one: a cut-off E2 82
    // gives two U+FFFD.
    i += ok ? static_cast<std::size_t>(len) : 1;
  }
}

TextRasterizer::Layout TextRasterizer::Lay(const TextStyle& style, std::string_view utf8,
                                           BoxF box) const {
  Layout layout;
  std::u32string text;
  std::vector<Line> lines;
  LayInto(style, utf8, box, layout, text, lines);
  return layout;
}

// Writes to text_ and lines_, so unlike the const overload it must not run on one rasterizer from
// two threads at once.
void TextRasterizer::Lay(const TextStyle& style, std::string_view utf8, BoxF box, Layout& out) {
  LayInto(style, utf8, box, out, text_, lines_);
}

void TextRasterizer::LayInto(const TextStyle& style, std::string_view utf8, BoxF box, Layout& layout,
                             std::u32string& text, std::vector<Line>& lines) const {
  static std::atomic<std::uint64_t> lastVersion{0};
  // Taken before the early return, so a layout that ends up empty gets a new version too. Relaxed
  // order is enough, as the number has to be unique but orders no other data.
  layout.version = lastVersion.fetch_add(1, std::memory_order_relaxed) + 1;
  layout.glyphs.clear();
  layout.lineCount = 0;
  layout.ink = {};
  lines.clear();
  if (style.size <= 0 || !cache_->Available(style.font, style.style)) return;
  DecodeUtf8(utf8, text);
  const int size = style.size;
  auto advance = [&](char32_t c) {
    const Glyph* g = cache_->Get(style.font, style.style, size, c);
    return g ? g->advance : 0.0f;
  };
  auto width = [&](std::size_t from, std::size_t to) {
    float w = 0;
    for (std::size_t i = from; i < to; ++i) {
      w += advance(text[i]);
      if (i + 1 < to) w += cache_->Kerning(style.font, style.style, size, text[i], text[i + 1]);
    }
    return w;
  };

  // Break into lines: at '\n' always, and at spaces where the next word would not fit.
  std::size_t start = 0;
  // The <= gives empty text, or text after a final '\n', an empty line of its own, so lines.size()
  // - 1 below cannot wrap.
  while (start <= text.size()) {
    std::size_t end = text.find(U'\n', start);
    if (end == std::u32string::npos) end = text.size();
    std::size_t lineStart = start;
    std::size_t lastFit = start;  // end of the words that fit so far
    for (std::size_t i = start; i <= end; ++i) {
      if (i != end && text[i] != U' ') continue;
      // A first word wider than the box stays whole, as lastFit has not moved past lineStart. With
      // 10-pixel characters, no kerning and a width of 50, "aa bb cc" breaks after "bb": 50 fits,
      // 80 does not.
      if (style.wrap && lastFit > lineStart && width(lineStart, i) > box.width) {
        lines.push_back({lineStart, lastFit});
        lineStart = lastFit + 1;  // drop the space at the break
      }
      lastFit = i;
    }
    lines.push_back({lineStart, end});
    start = end + 1;
  }

  const LineMetrics m = cache_->Metrics(style.font, style.style, size);
  const float lineHeight = m.height * style.lineSpacing;
  const float block = static_cast<float>(lines.size() - 1) * lineHeight + (m.ascender - m.descender);
  // Anchors are numbered three to a row: MiddleRight is 5, giving row 1 and column 2.
  const int row = static_cast<int>(style.alignment) / 3, column = static_cast<int>(style.alignment) % 3;
  float top = box.y;
  if (row == 1) top = box.y + (box.height - block) / 2;
  if (row == 2) top = box.y + box.height - block;

  float inkX0 = 0, inkY0 = 0, inkX1 = 0, inkY1 = 0;
  bool anyInk = false;
  for (std::size_t li = 0; li < lines.size(); ++li) {
    const Line& line = lines[li];
    const float lw = width(line.from, line.to);
    float pen = box.x;
    if (column == 1) pen = box.x + (box.width - lw) / 2;
    if (column == 2) pen = box.x + box.width - lw;
    const float baseline = std::round(top + m.ascender + static_cast<float>(li) * lineHeight);
    for (std::size_t i = line.from; i < line.to; ++i) {
      const Glyph* g = cache_->Get(style.font, style.style, size, text[i]);
      if (!g) continue;
      if (g->mask) {
        // The bitmap's position is rounded while pen stays fractional, so rounding errors do not
        // add up along the line.
        const int gx = static_cast<int>(std::lround(pen)) + g->left;
        const int gy = static_cast<int>(baseline) - g->top;
        layout.glyphs.push_back({g, gx, gy});
        const float x1 = static_cast<float>(gx + g->width), y1 = static_cast<float>(gy + g->height);
        // The first bitmap seeds the bounds; starting from zero would stretch ink to the
        // framebuffer's corner.
        if (!anyInk) {
          inkX0 = static_cast<float>(gx); inkY0 = static_cast<float>(gy); inkX1 = x1; inkY1 = y1;
          anyInk = true;
        }
        inkX0 = std::min(inkX0, static_cast<float>(gx)); inkY0 = std::min(inkY0, static_cast<float>(gy));
        inkX1 = std::max(inkX1, x1); inkY1 = std::max(inkY1, y1);
      }
      pen += g->advance;
      if (i + 1 < line.to) pen += cache_->Kerning(style.font, style.style, size, text[i], text[i + 1]);
    }
  }
  layout.lineCount = static_cast<int>(lines.size());
  if (anyInk) layout.ink = {inkX0, inkY0, inkX1 - inkX0, inkY1 - inkY0};
}

void TextRasterizer::Draw(Framebuffer& target, const TextStyle& style, std::string_view utf8,
                          BoxF box) const {
  Painter(target).DrawGlyphs(Lay(style, utf8, box), style.color);
}

}  // namespace render
