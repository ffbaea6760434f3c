/*
 * Shortens a label's text to fit its rectangle and writes the result back into the same label.
 * Refit compares the label with what it wrote last to tell new text from its own output, then
 * takes the answer from recent_ or computes it with Fit. Fit splits the source into words, packs
 * them greedily into lines and allows fewer lines until the block is low enough. Widths and
 * heights come from Measure, which runs the current layout function on a very large area.
 */
#include "platform/ui/text_fit.h"

#include <algorithm>
#include <vector>

#include "platform/ui/rect_transform.h"
#include "platform/ui/text_layout.h"

namespace ui {
namespace {

// The renderer lays text out again at the pixel size it lands at, where hinting can make a line
// a little wider: lines are fitted to a slightly narrower box so they never break there.
constexpr float kWidthSlack = 0.96f;

const std::string kEllipsis = "\u2026";

// Strips trailing continuation bytes (10xxxxxx), then the lead byte, so a cut never leaves half a
// UTF-8 character: for C3 A9 the loop drops A9 and the last line drops C3.
void PopCodePoint(std::string& s) {
  while (!s.empty() && (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80) s.pop_back();
  if (!s.empty()) s.pop_back();
}

// Runs of spaces and newlines yield no empty words, so the text's own line breaks are not kept: "a
// b\nc" gives a, b and c.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t j = text.find_first_of(" \n", i);
    const std::size_t end = j == std::string::npos ? text.size() : j;
    if (end > i) words.push_back(text.substr(i, end - i));
    i = end + 1;
  }
  return words;
}

struct Fitter {
  const Text& label;
  float width;
  float Width(const std::string& s) const { return s.empty() ? 0 : TextFit::Measure(label, s).x; }

  // Cuts `line` until it and the ellipsis fit.
  std::string Ellipsised(std::string line) const {
    while (!line.empty() && Width(line + kEllipsis) > width) PopCodePoint(line);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line + kEllipsis;
  }

  std::string Lines(const std::vector<std::string>& words, int maxLines) const {
    std::vector<std::string> lines;
    std::size_t w = 0;
    bool cut = false;
    while (w < words.size() && static_cast<int>(lines.size()) < maxLines) {
      std::string line = words[w++];
      if (Width(line) > width) {
        // A word wider than the box: cut it, the rest is lost behind the ellipsis.
        lines.push_back(Ellipsised(line));
        cut = true;
        break;
      }
      while (w < words.size() && Width(line + " " + words[w]) <= width) line += " " + words[w++];
      lines.push_back(std::move(line));
    }
    if (lines.empty()) return "";
    // The next word did not fit whole; adding it before the cut fills the line with as much of it
    // as leaves room for the ellipsis.
    if (!cut && w < words.size()) lines.back() = Ellipsised(lines.back() + " " + words[w]);
    std::string out = lines[0];
    for (std::size_t i = 1; i < lines.size(); ++i) out += "\n" + lines[i];
    return out;
  }
};

}  // namespace

host::Vector2 TextFit::Measure(const Text& label, const std::string& text) {
  if (text.empty()) return {0, 0};
  TextLayoutInput in;
  in.text = text;
  in.fontName = label.FontName();
  in.fontSize = label.FontSize();
  in.style = label.Style();
  in.lineSpacing = label.LineSpacing();
  in.alignment = TextAnchor::UpperLeft;
  // The area's top is at y = 0 and text hangs below it: glyphs spanning -30 to -8 measure 30 high,
  // not 22.
  in.area = {0, -1e5f, 1e6f, 1e5f};
  TextLayoutOutput out;
  Text::LayoutFunction()(in, out);
  if (out.glyphs.empty()) return {0, 0};
  float x0 = out.glyphs[0].rect.x, x1 = out.glyphs[0].rect.XMax();
  float y0 = out.glyphs[0].rect.y, y1 = out.glyphs[0].rect.YMax();
  for (const GlyphQuad& g : out.glyphs) {
    x0 = std::min(x0, g.rect.x), x1 = std::max(x1, g.rect.XMax());
    y0 = std::min(y0, g.rect.y), y1 = std::max(y1, g.rect.YMax());
  }
  // Lines are measured from the box's top, so the first line's ascent counts.
  return {x1 - x0, std::max(y1 - y0, -y0)};
}

std::string TextFit::Fit(const Text& label, const std::string& text, host::Vector2 size, int maxLines) {
  const Fitter fitter{label, size.x * kWidthSlack};
  const std::vector<std::string> words = Words(text);
  // One line per word is the most the packing can make, so that count stands for no limit.
  int lines = maxLines > 0 ? maxLines : static_cast<int>(words.size());
  lines = std::max(lines, 1);
  std::string out = fitter.Lines(words, lines);
  // Fewer lines until the block fits the box's height; one line always shows.
  while (lines > 1 && Measure(label, out).y > size.y) out = fitter.Lines(words, --lines);
  return out;
}

const TextFit::Remembered* TextFit::Recall(const Text& label, host::Vector2 size) const {
  for (const Remembered& r : recent_)
    if (r.size.x == size.x && r.size.y == size.y && r.fontSize == label.FontSize() && r.maxLines == maxLines &&
        r.lineSpacing == label.LineSpacing() && r.style == label.Style() && r.source == source_ &&
        r.font == label.FontName())
      return &r;
  return nullptr;
}

void TextFit::Refit() {
  Text* label = sceneObject().GetComponent<Text>();
  if (!label) return;
  const host::Vector2 size = label->rectTransform().Size();
  const bool written = !fittedOnce_ || label->Content() != fitted_;
  if (!written && size.x == fittedSize_.x && size.y == fittedSize_.y) return;
  // A mere change of box keeps source_, so the refit starts from the full text and not from the
  // shortened one.
  if (written) source_ = label->Content();
  if (const Remembered* r = Recall(*label, size)) {
    fitted_ = r->fitted;
  } else {
    fitted_ = Fit(*label, source_, size, maxLines);
    // The slots are reused in turn, so the oldest fit is the one overwritten.
    Remembered& slot = recent_[nextRecent_];
    nextRecent_ = (nextRecent_ + 1) % recent_.size();
    slot.source = source_;
    slot.fitted = fitted_;
    slot.font = label->FontName();
    slot.size = size;
    slot.fontSize = label->FontSize();
    slot.maxLines = maxLines;
    slot.lineSpacing = label->LineSpacing();
    slot.style = label->Style();
  }
  fittedSize_ = size;
  fittedOnce_ = true;
  label->Content(fitted_);
}

}  // namespace ui
