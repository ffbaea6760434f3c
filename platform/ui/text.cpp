/*
 * Turns a text's settings into glyph quads through one layout function shared by all texts.
 * Setters ask for a rebuild only when a value really changes. Replacing the function bumps a
 * global generation, and each text compares it with the one it last built with, so no list of
 * texts is needed.
 */
#include "platform/ui/text.h"

#include <utility>

#include "platform/host/host.h"

namespace ui {
namespace {

TextLayoutFunction g_layout = nullptr;
std::uint64_t g_generation = 1;  // bumped when the layout function changes

void ResetLayout() {
  g_layout = nullptr;
  ++g_generation;
}

}  // namespace

void Text::SetLayoutFunction(TextLayoutFunction fn) {
  // The static initialiser registers the reset once, on the first call, however often the layout
  // is replaced.
  static const bool registered = (host::Host::AddStaticReset(&ResetLayout), true);
  (void)registered;
  g_layout = fn;
  ++g_generation;
}

TextLayoutFunction Text::LayoutFunction() { return g_layout ? g_layout : &EstimateTextLayout; }

void Text::Content(std::string s) {
  if (s == content_) return;
  content_ = std::move(s);
  SetVerticesDirty();
}

void Text::FontSize(int size) {
  if (size == fontSize_) return;
  fontSize_ = size;
  SetVerticesDirty();
}

void Text::Alignment(TextAnchor a) {
  if (a == alignment_) return;
  alignment_ = a;
  SetVerticesDirty();
}

void Text::FontName(std::string name) {
  if (name == fontName_) return;
  fontName_ = std::move(name);
  SetVerticesDirty();
}

void Text::Style(ui::FontStyle style) {
  if (style == style_) return;
  style_ = style;
  SetVerticesDirty();
}

void Text::LineSpacing(float spacing) {
  if (spacing == lineSpacing_) return;
  lineSpacing_ = spacing;
  SetVerticesDirty();
}

// The generation starts at 1 and a text's own at 0, so a text that has not been built yet counts
// as outdated.
bool Text::ContentOutdated() const { return builtLayoutGeneration_ != g_generation; }

void Text::PopulateMesh(Mesh& mesh, const host::Rect& rect) {
  builtLayoutGeneration_ = g_generation;
  TextLayoutInput in;
  // The text and font name are views into this object's strings, so a layout function must not
  // keep them after it returns.
  in.text = content_;
  in.fontName = fontName_;
  in.fontSize = fontSize_;
  in.style = style_;
  in.lineSpacing = lineSpacing_;
  in.alignment = alignment_;
  in.area = rect;
  TextLayoutOutput out;
  LayoutFunction()(in, out);
  // Kept with the quads because their texture windows refer to this atlas; MainTexture hands it
  // out.
  atlas_ = out.atlas;
  const host::Color32 c = host::ToColor32(Color());
  for (const GlyphQuad& g : out.glyphs) mesh.AddQuad(g.rect, c, g.uv);
}

}  // namespace ui
