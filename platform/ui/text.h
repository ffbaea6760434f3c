#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/graphic.h"
#include "platform/ui/text_layout.h"

namespace ui {

// A text drawn in its rectangle: content, font, size, line spacing, alignment and colour. Its
// mesh is one quad per visible glyph, laid out by the installed TextLayoutFunction.
class Text : public Graphic {
  HOST_COMPONENT_NO_METHODS(Text, Graphic)

  Text() = default;

  const std::string& Content() const { return content_; }
  void Content(std::string s);
  int FontSize() const { return fontSize_; }
  void FontSize(int size);
  TextAnchor Alignment() const { return alignment_; }
  void Alignment(TextAnchor a);
  const std::string& FontName() const { return fontName_; }
  void FontName(std::string name);
  float LineSpacing() const { return lineSpacing_; }
  ui::FontStyle Style() const { return style_; }
  void Style(ui::FontStyle style);
  void LineSpacing(float spacing);

  std::shared_ptr<const Texture> MainTexture() const override { return atlas_; }

  // Replaces the layout for every text (nullptr brings back the built-in estimate).
  static void SetLayoutFunction(TextLayoutFunction fn);
  static TextLayoutFunction LayoutFunction();

 protected:
  void PopulateMesh(Mesh& mesh, const host::Rect& rect) override;
  bool ContentOutdated() const override;

 private:
  std::string content_;
  std::string fontName_;
  int fontSize_ = 14;
  ui::FontStyle style_ = ui::FontStyle::Normal;
  float lineSpacing_ = 1;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  std::shared_ptr<const Texture> atlas_;
  std::uint64_t builtLayoutGeneration_ = 0;
};

}  // namespace ui
