#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

using pixman_image_t = union pixman_image;

namespace render {

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

// One rasterised glyph: an 8-bit coverage bitmap and where it sits against the pen.
struct Glyph {
  int left = 0;          // from the pen to the bitmap's left edge, pixels
  int top = 0;           // from the baseline up to the bitmap's top edge, pixels
  int width = 0, height = 0;
  float advance = 0;     // pen movement, pixels
  std::vector<std::uint8_t> coverage;  // width * height, rows top first
  pixman_image_t* mask = nullptr;      // a8 view of `coverage`; null for an empty glyph
};

struct LineMetrics {
  float ascender = 0;   // baseline to the top of the line, pixels
  float descender = 0;  // baseline to the bottom, pixels (negative)
  float height = 0;     // baseline to baseline
};

// FreeType faces of the DejaVu fonts and every glyph rasterised so far, keyed by font, style,
// pixel size and glyph. Loaded on first use from the system's fixed font folder. Main thread.
class GlyphCache {
 public:
  GlyphCache();
  ~GlyphCache();
  GlyphCache(const GlyphCache&) = delete;
  GlyphCache& operator=(const GlyphCache&) = delete;

  // The process-wide cache the renderer draws with.
  static GlyphCache& Shared();

  // False (with one log line) when the font file cannot be opened.
  bool Available(const std::string& font, FontStyle style);
  // Null when the font is missing. The glyph stays valid while the cache lives.
  const Glyph* Get(const std::string& font, FontStyle style, int pixelSize, char32_t codepoint);
  LineMetrics Metrics(const std::string& font, FontStyle style, int pixelSize);
  // Extra advance between two characters, pixels (0 without kerning data).
  float Kerning(const std::string& font, FontStyle style, int pixelSize, char32_t left,
                char32_t right);
  std::size_t Size() const { return glyphs_.size(); }

  // The font file a (font, style) pair resolves to; names outside the known set fall back to
  // "DejaVuSans". Only names of the fixed set are ever turned into paths.
  static const std::string& FontPath(const std::string& font, FontStyle style);

 private:
  struct Face;
  Face* FaceFor(const std::string& font, FontStyle style, int pixelSize);

  void* library_ = nullptr;  // FT_Library
  std::unordered_map<std::string, std::unique_ptr<Face>> faces_;  // by file path
  std::unordered_map<std::uint64_t, std::unique_ptr<Glyph>> glyphs_;
};

}  // namespace render
