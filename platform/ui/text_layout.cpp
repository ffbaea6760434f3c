/*
 * Estimates glyph boxes without font data, by splitting the text into lines of visible flags and
 * then placing each line by the alignment.
 */
#include "platform/ui/text_layout.h"

#include <algorithm>
#include <cstddef>

namespace ui {
namespace {

// Characters per line, counting code points, and whether each is visible.
std::vector<std::vector<bool>> SplitLines(std::string_view text) {
  // Starts with one line, so empty text still has a line's height, and a trailing newline adds
  // another.
  std::vector<std::vector<bool>> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\n') {
      lines.emplace_back();
      continue;
    }
    // Counts a multi-byte character once, at its lead byte: C3 A9 is one column.
    if ((byte & 0xC0) == 0x80) continue;  // continuation of the previous code point
    lines.back().push_back(byte != ' ' && byte != '\t' && byte != '\r');
  }
  return lines;
}

}  // namespace

void EstimateTextLayout(const TextLayoutInput& in, TextLayoutOutput& out) {
  out.glyphs.clear();
  out.atlas = nullptr;
  const float size = static_cast<float>(std::max(in.fontSize, 0));
  const float advance = size * 0.6f;
  const float lineHeight = size * in.lineSpacing;
  const auto lines = SplitLines(in.text);
  const float blockHeight = lineHeight * static_cast<float>(lines.size());

  // The enum runs row by row, three to a row: LowerCenter is 7, giving column 1 and row 2.
  const int column = static_cast<int>(in.alignment) % 3;  // 0 left, 1 centre, 2 right
  const int row = static_cast<int>(in.alignment) / 3;     // 0 upper, 1 middle, 2 lower
  const host::Rect& a = in.area;
  float top = a.YMax();
  // For an area from -50 to 50 and a block 40 high, top is -50 + 70 = 20, leaving 30 above and
  // below.
  if (row == 1) top = a.y + (a.height + blockHeight) * 0.5f;
  if (row == 2) top = a.y + blockHeight;

  for (std::size_t l = 0; l < lines.size(); ++l) {
    const float width = advance * static_cast<float>(lines[l].size());
    float x = a.x;
    if (column == 1) x = a.x + (a.width - width) * 0.5f;
    if (column == 2) x = a.XMax() - width;
    const float y = top - lineHeight * static_cast<float>(l + 1);
    for (bool visible : lines[l]) {
      // Blanks draw nothing but still advance x, as they were counted in the width.
      if (visible) out.glyphs.push_back({{x, y, advance, size}, {0, 0, 1, 1}});
      x += advance;
    }
  }
}

}  // namespace ui
