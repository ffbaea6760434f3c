/*
 * Shortens text that other components write into a label, by measuring it with the label's own
 * font. Update notices new content, Fit splits it into words and packs them into lines, and Width
 * measures each candidate through the UI's layout function. The result is written back and
 * remembered, so the component does not react to its own output.
 */
#include "app/scenes/fit_text.h"

#include <algorithm>
#include <vector>

#include "platform/ui/rect_transform.h"
#include "platform/ui/text_layout.h"

namespace scenes {
namespace {

// The width of one line of text in the label's font (laid out with room to spare).
float Width(const ui::Text& label, const std::string& line) {
  if (line.empty()) return 0;
  ui::TextLayoutInput in;
  in.text = line;
  in.fontName = label.FontName();
  in.fontSize = label.FontSize();
  in.style = label.Style();
  in.lineSpacing = label.LineSpacing();
  in.alignment = ui::TextAnchor::UpperLeft;
  // The area is wide enough that the text is not wrapped, so the result is the width of a single
  // line.
  in.area = {0, -1000, 1e6f, 1000};
  ui::TextLayoutOutput out;
  ui::Text::LayoutFunction()(in, out);
  float lo = 0, hi = 0;
  bool any = false;
  // The width spans from the leftmost to the rightmost glyph edge. The first glyph sets both
  // bounds, so the starting zeros do not widen it.
  for (const ui::GlyphQuad& g : out.glyphs) {
    lo = any ? std::min(lo, g.rect.x) : g.rect.x;
    hi = any ? std::max(hi, g.rect.x + g.rect.width) : g.rect.x + g.rect.width;
    any = true;
  }
  return any ? hi - lo : 0;
}

}  // namespace

std::string FitText::Fit(const ui::Text& label, const std::string& text, float width, int maxLines) {
  std::vector<std::string> words;
  // Line breaks count as spaces and runs of either collapse: "a  b\nc" gives three words.
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t j = text.find_first_of(" \n", i);
    const std::size_t end = j == std::string::npos ? text.size() : j;
    if (end > i) words.push_back(text.substr(i, end - i));
    i = end + 1;
  }
  std::vector<std::string> lines;
  std::size_t w = 0;
  while (w < words.size() && static_cast<int>(lines.size()) < maxLines) {
    // The first word of a line is taken without measuring, so the loop moves on even when a word
    // is wider than the label.
    std::string line = words[w++];
    while (w < words.size() && Width(label, line + " " + words[w]) <= width) line += " " + words[w++];
    lines.push_back(std::move(line));
  }
  if (lines.empty()) return "";
  // Words left over also force an ellipsis, even if the last line fits: with one line that has
  // room for "Big summer", the text "Big summer sale" is still cut.
  if (w < words.size() || Width(label, lines.back()) > width) {
    // Cut the last line until it and the ellipsis fit.
    std::string& last = lines.back();
    const std::string ellipsis = "\u2026";
    while (!last.empty() && Width(label, last + ellipsis) > width) {
      last.pop_back();
      while (!last.empty() && (static_cast<unsigned char>(last.back()) & 0xC0) == 0x80) last.pop_back();
    }
    while (!last.empty() && last.back() == ' ') last.pop_back();
    last += ellipsis;
  }
  std::string out = lines[0];
  for (std::size_t i = 1; i < lines.size(); ++i) out += "\n" + lines[i];
  return out;
}

void FitText::Update() {
  ui::Text* label = sceneObject().GetComponent<ui::Text>();
  // A change in the label's width alone does not cause a refit.
  if (!label || label->Content() == fitted_) return;
  fitted_ = Fit(*label, label->Content(), label->rectTransform().Size().x, maxLines);
  label->Content(fitted_);
}

}  // namespace scenes
