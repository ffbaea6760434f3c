/*
 * Rasterises characters with FreeType and keeps the results, so that a repeated request is a map
 * lookup. A font name and style resolve to a file path, the path to an opened face, and the face's
 * id with size and character to a glyph. FaceFor is the one place that opens and sizes faces;
 * glyph rendering, metrics and kerning go through it. If FreeType did not start, it returns null
 * and the callers give empty results.
 */
#include "platform/render/glyph_cache.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <pixman.h>

#include <array>
#include <string_view>

#include "platform/host/log.h"

namespace render {

struct GlyphCache::Face {
  FT_Face face = nullptr;
  // Starts at 1, which leaves 0 free to mean "not opened yet" in Get.
  int id = 0;
  // The size last set on the FreeType face, which is shared by users of different sizes.
  int currentSize = 0;
  // Remembered so that a missing file is neither opened nor logged again.
  bool failed = false;
};

namespace {

constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";

// Family names the UI may ask for, each with its four style files.
struct Family {
  std::string_view name;
  std::array<std::string_view, 4> files;  // Normal, Bold, Italic, BoldAndItalic
};
constexpr Family kFamilies[] = {
    {"DejaVuSans",
     {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf"}},
    {"DejaVuSansMono",
     {"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf", "DejaVuSansMono-Oblique.ttf",
      "DejaVuSansMono-BoldOblique.ttf"}},
    {"DejaVuSerif",
     {"DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf", "DejaVuSerif-Italic.ttf", "DejaVuSerif-BoldItalic.ttf"}},
    {"DejaVuSansCondensed",
     {"DejaVuSansCondensed.ttf", "DejaVuSansCondensed-Bold.ttf", "DejaVuSansCondensed-Oblique.ttf",
      "DejaVuSansCondensed-BoldOblique.ttf"}},
};

// Packs the three parts into separate bit ranges: id from bit 48, size in bits 32 to 47, character
// in the low 32. Face 1, size 16 and 'A' (0x41) give 0x0001001000000041.
std::uint64_t GlyphKey(int faceId, int size, char32_t codepoint) {
  return static_cast<std::uint64_t>(faceId) << 48 | static_cast<std::uint64_t>(size & 0xffff) << 32 |
         codepoint;
}

FT_Library Lib(void* p) { return static_cast<FT_Library>(p); }

}  // namespace

GlyphCache::GlyphCache() {
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) host::Log("FreeType could not start; text is not drawn");
  library_ = lib;
}

// The order matters: masks refer to the coverage bytes of glyphs that are still alive here, and
// faces must be closed before the library, which would otherwise free them itself.
GlyphCache::~GlyphCache() {
  for (auto& [key, g] : glyphs_)
    if (g->mask) pixman_image_unref(g->mask);
  for (auto& [path, f] : faces_)
    if (f->face) FT_Done_Face(f->face);
  if (library_) FT_Done_FreeType(Lib(library_));
}

GlyphCache& GlyphCache::Shared() {
  static GlyphCache cache;
  return cache;
}

const std::string& GlyphCache::FontPath(const std::string& font, FontStyle style) {
  // Made once: text is laid out every frame, and a path per glyph would allocate each time.
  static const auto paths = [] {
    std::array<std::array<std::string, 4>, std::size(kFamilies)> all;
    for (std::size_t i = 0; i < std::size(kFamilies); ++i)
      for (std::size_t s = 0; s < 4; ++s) all[i][s] = std::string(kFontFolder) + std::string(kFamilies[i].files[s]);
    return all;
  }();
  // Index 0 is DejaVuSans, so an unknown name keeps that family. The mask on the style below keeps
  // the index within the four files.
  std::size_t family = 0;
  for (std::size_t i = 0; i < std::size(kFamilies); ++i)
    if (kFamilies[i].name == font) family = i;
  return paths[family][static_cast<std::size_t>(style) & 3];
}

// Opens the face on first use and sets its size when it differs from the last one. A pixelSize of
// 0 leaves the size alone, which is enough to test whether the font exists.
GlyphCache::Face* GlyphCache::FaceFor(const std::string& font, FontStyle style, int pixelSize) {
  if (!library_) return nullptr;
  const std::string& path = FontPath(font, style);
  auto& slot = faces_[path];
  if (!slot) {
    slot = std::make_unique<Face>();
    // The new slot is already counted by size(), so the first face gets id 1. Entries are not
    // removed while the cache lives, so ids stay unique.
    slot->id = static_cast<int>(faces_.size());
    if (FT_New_Face(Lib(library_), path.c_str(), 0, &slot->face) != 0) {
      slot->face = nullptr;
      slot->failed = true;
      host::Log("font not found: " + path);
    }
  }
  Face* f = slot.get();
  if (f->failed) return nullptr;
  if (pixelSize > 0 && f->currentSize != pixelSize) {
    if (FT_Set_Pixel_Sizes(f->face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return nullptr;
    f->currentSize = pixelSize;
  }
  return f;
}

bool GlyphCache::Available(const std::string& font, FontStyle style) {
  return FaceFor(font, style, 0) != nullptr;
}

const Glyph* GlyphCache::Get(const std::string& font, FontStyle style, int pixelSize,
                             char32_t codepoint) {
  if (pixelSize <= 0) return nullptr;
  // The lookup comes before FaceFor, so a glyph already cached is returned without changing the
  // face's current size.
  const std::string& path = FontPath(font, style);
  auto known = faces_.find(path);
  if (known != faces_.end() && known->second->failed) return nullptr;
  const int faceId = known != faces_.end() ? known->second->id : 0;
  if (faceId != 0) {
    auto hit = glyphs_.find(GlyphKey(faceId, pixelSize, codepoint));
    if (hit != glyphs_.end()) return hit->second.get();
  }
  Face* f = FaceFor(font, style, pixelSize);
  if (!f) return nullptr;
  auto& slot = glyphs_[GlyphKey(f->id, pixelSize, codepoint)];
  if (slot) return slot.get();
  slot = std::make_unique<Glyph>();
  Glyph& g = *slot;
  // A character the font lacks gives index 0, the font's own "missing" glyph, which is drawn like
  // another.
  const FT_UInt index = FT_Get_Char_Index(f->face, codepoint);
  if (FT_Load_Glyph(f->face, index, FT_LOAD_DEFAULT) != 0 ||
      FT_Render_Glyph(f->face->glyph, FT_RENDER_MODE_NORMAL) != 0)
    return &g;  // nothing drawable: an empty glyph with no advance
  // FreeType reuses this slot for the next glyph loaded into the face, so the numbers and the
  // bitmap are copied out.
  const FT_GlyphSlot s = f->face->glyph;
  g.left = s->bitmap_left;
  g.top = s->bitmap_top;
  g.width = static_cast<int>(s->bitmap.width);
  g.height = static_cast<int>(s->bitmap.rows);
  // FreeType gives advances in 1/64 pixel: 640 becomes 10 pixels.
  g.advance = static_cast<float>(s->advance.x) / 64.0f;
  if (g.width > 0 && g.height > 0) {
    // pixman wants rows padded to 4 bytes.
    const int stride = (g.width + 3) & ~3;
    // Coverage holds stride * height bytes, padding included: a glyph 5 wide has a stride of (5 +
    // 3) & ~3 = 8. Code that walks the rows must step by the stride, not the width.
    g.coverage.assign(static_cast<std::size_t>(stride) * g.height, 0);
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x)
        g.coverage[static_cast<std::size_t>(y) * stride + x] = s->bitmap.buffer[y * s->bitmap.pitch + x];
    // The image borrows the coverage memory, so that vector must not be resized while the mask
    // exists.
    g.mask = pixman_image_create_bits(PIXMAN_a8, g.width, g.height,
                                      reinterpret_cast<std::uint32_t*>(g.coverage.data()), stride);
  }
  return &g;
}

LineMetrics GlyphCache::Metrics(const std::string& font, FontStyle style, int pixelSize) {
  Face* f = FaceFor(font, style, pixelSize);
  if (!f || pixelSize <= 0) return {};
  const FT_Size_Metrics& m = f->face->size->metrics;
  return {static_cast<float>(m.ascender) / 64.0f, static_cast<float>(m.descender) / 64.0f,
          static_cast<float>(m.height) / 64.0f};
}

// Both characters are turned into glyph indices of the same face, and the offset is scaled to the
// size FaceFor has set. It is also in 1/64 pixel, so -64 pulls the pair together by 1 pixel.
float GlyphCache::Kerning(const std::string& font, FontStyle style, int pixelSize, char32_t left,
                          char32_t right) {
  Face* f = FaceFor(font, style, pixelSize);
  if (!f || !FT_HAS_KERNING(f->face)) return 0;
  FT_Vector k{0, 0};
  if (FT_Get_Kerning(f->face, FT_Get_Char_Index(f->face, left), FT_Get_Char_Index(f->face, right),
                     FT_KERNING_DEFAULT, &k) != 0)
    return 0;
  return static_cast<float>(k.x) / 64.0f;
}

}  // namespace render
