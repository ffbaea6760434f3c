#include "platform/render/painter.h"

#include <pixman.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/render/effect_kernels.h"
#include "platform/render/framebuffer.h"
#include "platform/render/glyph_cache.h"
#include "platform/render/quarter_turn.h"
#include "platform/render/texture_cache.h"
#include "platform/render/turn_scale.h"
#include "platform/render/texel_draw.h"
#include "platform/render/uniform_rows.h"

namespace render {
namespace {

// Row-major 2D affine map: x' = m[0] x + m[1] y + m[2], y' = m[3] x + m[4] y + m[5].
struct Affine {
  std::array<double, 6> m = {1, 0, 0, 0, 1, 0};

  Affine operator*(const Affine& o) const {  // this after o
    Affine r;
    r.m[0] = m[0] * o.m[0] + m[1] * o.m[3];
    r.m[1] = m[0] * o.m[1] + m[1] * o.m[4];
    r.m[2] = m[0] * o.m[2] + m[1] * o.m[5] + m[2];
    r.m[3] = m[3] * o.m[0] + m[4] * o.m[3];
    r.m[4] = m[3] * o.m[1] + m[4] * o.m[4];
    r.m[5] = m[3] * o.m[2] + m[4] * o.m[5] + m[5];
    return r;
  }
  bool Invert(Affine& out) const {
    const double det = m[0] * m[4] - m[1] * m[3];
    if (!std::isfinite(det) || std::abs(det) < 1e-12) return false;
    out.m[0] = m[4] / det;
    out.m[1] = -m[1] / det;
    out.m[3] = -m[3] / det;
    out.m[4] = m[0] / det;
    out.m[2] = -(out.m[0] * m[2] + out.m[1] * m[5]);
    out.m[5] = -(out.m[3] * m[2] + out.m[4] * m[5]);
    return true;
  }
  pixman_transform_t ToPixman() const {
    pixman_f_transform_t f;
    f.m[0][0] = m[0]; f.m[0][1] = m[1]; f.m[0][2] = m[2];
    f.m[1][0] = m[3]; f.m[1][1] = m[4]; f.m[1][2] = m[5];
    f.m[2][0] = 0;    f.m[2][1] = 0;    f.m[2][2] = 1;
    pixman_transform_t t;
    pixman_transform_from_pixman_f_transform(&t, &f);
    return t;
  }
};

// Normalised element coordinates (s, t) to framebuffer pixels.
Affine QuadMap(const Quad& q) {
  Affine a;
  a.m = {q.axisS.x, q.axisT.x, q.origin.x, q.axisS.y, q.axisT.y, q.origin.y};
  return a;
}

struct Box {
  int x = 0, y = 0, w = 0, h = 0;
  bool Empty() const { return w <= 0 || h <= 0; }
  Box Intersect(const PixelRect& c) const {
    const int x0 = std::max(x, c.x), y0 = std::max(y, c.y);
    const int x1 = std::min(x + w, c.x + c.width), y1 = std::min(y + h, c.y + c.height);
    return {x0, y0, x1 - x0, y1 - y0};
  }
};

// Pixels whose centre falls inside the quad's bounds, clipped to the framebuffer.
Box CoveredBox(const Quad& q, int width, int height) {
  const host::Vector2 c[4] = {q.At(0, 0), q.At(1, 0), q.At(0, 1), q.At(1, 1)};
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const auto& p : c) {
    x0 = std::min(x0, p.x); x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y); y1 = std::max(y1, p.y);
  }
  if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1)) return {};
  auto first = [](float v, int limit) {
    return static_cast<int>(std::clamp(std::ceil(static_cast<double>(v) - 0.5), 0.0, double(limit)));
  };
  Box b;
  b.x = first(x0, width);
  b.y = first(y0, height);
  b.w = first(x1, width) - b.x;
  b.h = first(y1, height) - b.y;
  return b;
}

std::uint16_t Channel16(float v) {
  return static_cast<std::uint16_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 65535.0f));
}

pixman_color_t Premultiplied(host::Color c, float alpha) {
  return {Channel16(c.r * alpha), Channel16(c.g * alpha), Channel16(c.b * alpha), Channel16(alpha)};
}

// Owns a pixman image reference for the length of a draw.
struct ImageRef {
  pixman_image_t* image = nullptr;
  explicit ImageRef(pixman_image_t* i = nullptr) : image(i) {}
  ~ImageRef() { if (image) pixman_image_unref(image); }
  ImageRef(const ImageRef&) = delete;
  ImageRef& operator=(const ImageRef&) = delete;
};

// A mask that is `coverage` inside the quad and zero outside: a single pixel stretched over the
// quad and sampled with the nearest filter, so a rotated quad is clipped exactly by pixel centres.
pixman_image_t* ShapeMask(const Quad& quad, float coverage) {
  Affine toUnit;
  if (!QuadMap(quad).Invert(toUnit)) return nullptr;
  Affine flip;  // (s, t) to the mask pixel's (x, y): y runs down
  flip.m[4] = -1;
  flip.m[5] = 1;
  const Affine fbToMask = flip * toUnit;
  pixman_image_t* mask = pixman_image_create_bits(PIXMAN_a8, 1, 1, nullptr, 4);
  if (!mask) return nullptr;
  *reinterpret_cast<std::uint8_t*>(pixman_image_get_data(mask)) =
      static_cast<std::uint8_t>(std::lround(std::clamp(coverage, 0.0f, 1.0f) * 255.0f));
  const pixman_transform_t t = fbToMask.ToPixman();
  pixman_image_set_transform(mask, &t);
  pixman_image_set_filter(mask, PIXMAN_FILTER_NEAREST, nullptr, 0);
  pixman_image_set_repeat(mask, PIXMAN_REPEAT_NONE);
  return mask;
}

pixman_image_t* SolidAlpha(float alpha) {
  const pixman_color_t c{0, 0, 0, Channel16(alpha)};
  return pixman_image_create_solid_fill(&c);
}

// fb -> texel maps of the form tx = a * fy + c, ty = b * fx + d.
bool IsQuarterTurn(const Affine& fbToTexel) {
  return fbToTexel.m[0] == 0 && fbToTexel.m[4] == 0 && fbToTexel.m[1] != 0 && fbToTexel.m[3] != 0;
}

// What a quarter-turned draw's cached helpers depend on.
struct TurnKey {
  const ui::Texture* texture = nullptr;
  std::uint64_t version = 0;
  std::array<double, 6> fbToTexel{};
  int boxX = 0, boxY = 0, boxW = 0, boxH = 0;
  friend bool operator==(const TurnKey&, const TurnKey&) = default;
};

TurnKey KeyOf(const ui::Texture& texture, const double fbToTexel[6], int boxX, int boxY, int boxW, int boxH) {
  TurnKey k{&texture, texture.Version(), {}, boxX, boxY, boxW, boxH};
  std::copy(fbToTexel, fbToTexel + 6, k.fbToTexel.begin());
  return k;
}

}  // namespace

// A quarter-turned texture laid upright texel for texel: the crop of an image U whose x follows
// texel y and whose y follows texel x, each in the direction that makes fb -> U a plain
// positive scale. pixman then scales it on its axis-aligned bilinear path instead of its
// general affine one (about twenty times slower here). For the quarter turns TurnScale does
// not draw: point-sampled, tinted, faded or translucent ones.
struct Painter::Upright {
  TurnKey key;
  std::vector<std::uint32_t> pixels;
  pixman_image_t* image = nullptr;
  Affine fbToU;
  ~Upright() { if (image) pixman_image_unref(image); }
};

// The sampling plan of a quarter-turned draw of an opaque texture, which TurnScale draws
// straight into the framebuffer strip by strip. It follows from the geometry alone (not the
// texels), so plans outlive the painter (the renderer makes one a frame) and a camera picture
// that changes every frame in the same place is planned once.
struct Painter::Turned {
  std::array<double, 6> fbToTexel{};
  int boxX = 0, boxY = 0, boxW = 0, boxH = 0, sourceWidth = 0, sourceHeight = 0;
  TurnScalePlan plan;
  bool Fits(const double m[6], int x, int y, int w, int h, int sw, int sh) const {
    return std::equal(fbToTexel.begin(), fbToTexel.end(), m) && boxX == x && boxY == y && boxW == w &&
           boxH == h && sourceWidth == sw && sourceHeight == sh;
  }
};

PixelRect CoveredPixels(const Quad& quad, int width, int height) {
  const Box b = CoveredBox(quad, width, height);
  return b.Empty() ? PixelRect{} : PixelRect{b.x, b.y, b.w, b.h};
}

Painter::Painter(Framebuffer& target, TextureCache* textures)
    : target_(&target),
      clip_{0, 0, target.Width(), target.Height()},
      ownTextures_(textures ? nullptr : std::make_unique<TextureCache>()),
      textures_(textures ? textures : ownTextures_.get()) {}

Painter::~Painter() = default;

void Painter::SetClip(PixelRect clip) {
  const Box b = Box{clip.x, clip.y, clip.width, clip.height}.Intersect(
      {0, 0, target_->Width(), target_->Height()});
  clip_ = {b.x, b.y, std::max(0, b.w), std::max(0, b.h)};
}

Painter::Upright* Painter::UprightFor(const ui::Texture& texture, const void* viewPointer,
                                      const double fbToTexelArray[6], int boxX, int boxY, int boxW,
                                      int boxH) {
  const auto& view = *static_cast<const TextureCache::View*>(viewPointer);
  const TurnKey key = KeyOf(texture, fbToTexelArray, boxX, boxY, boxW, boxH);
  for (auto& u : upright_)
    if (u->key == key) return u.get();
  Affine m;
  m.m = key.fbToTexel;

  const double W = texture.Width(), H = texture.Height();
  const bool xForward = m.m[3] > 0, yForward = m.m[1] > 0;
  // fb -> U before cropping: ux = |b| fx + (xForward ? d : H - d), uy likewise from fy.
  Affine full;
  full.m = {std::abs(m.m[3]), 0, xForward ? m.m[5] : H - m.m[5],
            0, std::abs(m.m[1]), yForward ? m.m[2] : W - m.m[2]};
  // The part of U the box samples, with a texel of margin for the bilinear neighbours.
  const double ux0 = full.m[0] * boxX + full.m[2], ux1 = full.m[0] * (boxX + boxW) + full.m[2];
  const double uy0 = full.m[4] * boxY + full.m[5], uy1 = full.m[4] * (boxY + boxH) + full.m[5];
  const int x0 = static_cast<int>(std::clamp(std::floor(ux0) - 1, 0.0, H));
  const int x1 = static_cast<int>(std::clamp(std::ceil(ux1) + 1, 0.0, H));
  const int y0 = static_cast<int>(std::clamp(std::floor(uy0) - 1, 0.0, W));
  const int y1 = static_cast<int>(std::clamp(std::ceil(uy1) + 1, 0.0, W));
  const int w = x1 - x0, h = y1 - y0;
  if (w <= 0 || h <= 0) return nullptr;

  auto u = std::make_unique<Upright>();
  u->key = key;
  u->pixels.resize(static_cast<std::size_t>(w) * h);
  TurnQuarter(view.bytes, texture.Width(), texture.Height(), view.stride, xForward, yForward, x0,
              y0, w, h, u->pixels.data());
  u->image = pixman_image_create_bits(view.opaque ? PIXMAN_x8b8g8r8 : PIXMAN_a8b8g8r8, w, h,
                                      u->pixels.data(), w * 4);
  if (!u->image) return nullptr;
  u->fbToU = full;
  u->fbToU.m[2] -= x0;
  u->fbToU.m[5] -= y0;
  upright_.push_back(std::move(u));
  return upright_.back().get();
}

const Painter::Turned* Painter::TurnedFor(const ui::Texture& texture, const double fbToTexel[6], int boxX,
                                          int boxY, int boxW, int boxH) {
  // A few plans per thread, the oldest replaced: a frame draws one or two quarter turns.
  constexpr std::size_t kPlans = 4;
  thread_local std::array<Turned, kPlans> plans;
  thread_local std::size_t next = 0;
  const int sw = texture.Width(), sh = texture.Height();
  for (const Turned& t : plans)
    if (t.Fits(fbToTexel, boxX, boxY, boxW, boxH, sw, sh)) return &t;
  Turned& t = plans[next];
  next = (next + 1) % kPlans;
  std::copy(fbToTexel, fbToTexel + 6, t.fbToTexel.begin());
  t.boxX = boxX; t.boxY = boxY; t.boxW = boxW; t.boxH = boxH;
  t.sourceWidth = sw; t.sourceHeight = sh;
  t.plan = PlanTurnScale(fbToTexel[1], fbToTexel[2], fbToTexel[3], fbToTexel[5], boxX, boxY, boxW, boxH, sw, sh);
  return &t;
}

void Painter::FillQuad(const Quad& quad, host::Color color) {
  const float a = std::clamp(color.a, 0.0f, 1.0f);
  if (a <= 0) return;
  const Box box = CoveredBox(quad, target_->Width(), target_->Height()).Intersect(clip_);
  if (box.Empty()) return;
  const pixman_color_t premultiplied = Premultiplied(color, a);
  if (quad.IsAxisAligned()) {
    // pixman composites a solid colour over this pixel format through its general path,
    // converting every row there and back; the same arithmetic in place costs a fraction.
    const std::uint32_t colour = static_cast<std::uint32_t>(premultiplied.red >> 8) |
                                 static_cast<std::uint32_t>(premultiplied.green >> 8) << 8 |
                                 static_cast<std::uint32_t>(premultiplied.blue >> 8) << 16 |
                                 static_cast<std::uint32_t>(premultiplied.alpha >> 8) << 24;
    const std::size_t stride = static_cast<std::size_t>(target_->Width());
    for (int y = box.y; y < box.y + box.h; ++y)
      kernels::FillOver(target_->Pixels() + static_cast<std::size_t>(y) * stride + box.x,
                        static_cast<std::size_t>(box.w), colour);
    return;
  }
  ImageRef src(pixman_image_create_solid_fill(&premultiplied));
  ImageRef mask(ShapeMask(quad, 1.0f));
  if (!src.image || !mask.image) return;
  pixman_image_composite32(PIXMAN_OP_OVER, src.image, mask.image, target_->Image(), 0, 0, box.x,
                           box.y, box.x, box.y, box.w, box.h);
}

bool Painter::DrawTextureThroughTable(const Quad& quad, const std::shared_ptr<const ui::Texture>& texturePtr,
                                      host::Rect uv, host::Color tint, const std::uint32_t* table) {
  if (!texturePtr || tint.a < 1 || tint.r != 1 || tint.g != 1 || tint.b != 1 || uv.width == 0 || uv.height == 0)
    return false;
  const ui::Texture& texture = *texturePtr;
  if (texture.Filter() == ui::Texture::FilterMode::Point) return false;
  const TextureCache::View* view = textures_->Get(texturePtr);
  if (!view || !view->opaque) return false;
  const Box whole = CoveredBox(quad, target_->Width(), target_->Height());
  const Box box = whole.Intersect(clip_);
  if (box.Empty()) return true;
  const double w = texture.Width(), h = texture.Height();
  Affine texelToUv;
  texelToUv.m = {1.0 / w, 0, 0, 0, -1.0 / h, 1.0};
  Affine uvToElement;
  uvToElement.m = {1.0 / uv.width, 0, -uv.x / uv.width, 0, 1.0 / uv.height, -uv.y / uv.height};
  Affine fbToTexel;
  if (!(QuadMap(quad) * uvToElement * texelToUv).Invert(fbToTexel) || !IsQuarterTurn(fbToTexel)) return false;
  const Turned* t = TurnedFor(texture, fbToTexel.m.data(), whole.x, whole.y, whole.w, whole.h);
  const std::size_t stride = static_cast<std::size_t>(target_->Width());
  // A camera frame's own luminance plane, where it has one: a quarter of the bytes to read.
  const std::span<const std::uint8_t> plane = texture.LuminancePlane();
  const LumaSource source =
      plane.size() == static_cast<std::size_t>(texture.Width()) * static_cast<std::size_t>(texture.Height())
          ? LumaSource{LumaSource::Kind::Plane, plane.data(), static_cast<std::size_t>(texture.Width())}
          : LumaSource{LumaSource::Kind::Rgba, view->bytes, view->stride};
  return TurnScaleThroughTable(t->plan, source, box.x - whole.x, box.y - whole.y, box.w, box.h,
                               target_->Pixels() + static_cast<std::size_t>(box.y) * stride + box.x, stride, table);
}

void Painter::DrawTexture(const Quad& quad, const std::shared_ptr<const ui::Texture>& texturePtr,
                          host::Rect uv, host::Color tint) {
  const float alpha = std::clamp(tint.a, 0.0f, 1.0f);
  if (!texturePtr || alpha <= 0 || uv.width == 0 || uv.height == 0) return;
  const ui::Texture& texture = *texturePtr;
  const TextureCache::View* view = textures_->Get(texturePtr);
  if (!view) return;
  pixman_image_t* const textureImage = view->image;
  const Box whole = CoveredBox(quad, target_->Width(), target_->Height());
  const Box box = whole.Intersect(clip_);
  if (box.Empty()) return;

  // Texel (x right, y down) -> texture coordinates (u, v up) -> element (s, t) -> framebuffer.
  const double w = texture.Width(), h = texture.Height();
  Affine texelToUv;
  texelToUv.m = {1.0 / w, 0, 0, 0, -1.0 / h, 1.0};
  Affine uvToElement;
  uvToElement.m = {1.0 / uv.width, 0, -uv.x / uv.width, 0, 1.0 / uv.height, -uv.y / uv.height};
  Affine fbToTexel;
  if (!(QuadMap(quad) * uvToElement * texelToUv).Invert(fbToTexel)) return;

  const bool tinted = tint.r != 1 || tint.g != 1 || tint.b != 1;
  const bool bilinear = texture.Filter() != ui::Texture::FilterMode::Point;
  // An opaque, untinted, unfaded quarter turn replaces what it covers: sampled straight into
  // the framebuffer, only the rows of this clip.
  if (IsQuarterTurn(fbToTexel) && bilinear && view->opaque && !tinted && alpha >= 1) {
    const Turned* t = TurnedFor(texture, fbToTexel.m.data(), whole.x, whole.y, whole.w, whole.h);
    const std::size_t stride = static_cast<std::size_t>(target_->Width());
    TurnScale(t->plan, view->bytes, view->stride, box.x - whole.x, box.y - whole.y, box.w, box.h,
              target_->Pixels() + static_cast<std::size_t>(box.y) * stride + box.x, stride);
    return;
  }

  // Upright and texel for texel (panels and icons made at their size): laid over in place.
  if (!tinted && alpha >= 1 && OverTexelForTexel(fbToTexel.m.data(), *view, texture.Width(), texture.Height(),
                                                 box.x, box.y, box.w, box.h, target_->Pixels(),
                                                 static_cast<std::size_t>(target_->Width())))
    return;

  pixman_image_t* src = textureImage;
  Affine fbToSource = fbToTexel;
  if (IsQuarterTurn(fbToTexel))
    if (Upright* u = UprightFor(texture, view, fbToTexel.m.data(), whole.x, whole.y, whole.w, whole.h)) {
      src = u->image;
      fbToSource = u->fbToU;
    }

  const pixman_transform_t transform = fbToSource.ToPixman();
  pixman_image_set_transform(src, &transform);
  pixman_image_set_filter(src, bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
  // Edges repeat the outermost texels, as clamped sampling does; the quad's own outline clips.
  // (pixman's bilinear path without repeat is also many times slower.)
  pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);

  const bool clipByShape = !quad.IsAxisAligned();
  if (!tinted) {
    ImageRef mask(clipByShape ? ShapeMask(quad, alpha) : (alpha < 1 ? SolidAlpha(alpha) : nullptr));
    if (!clipByShape && src == textureImage && view->uniformRows && fbToSource.m[3] == 0 && !(alpha < 1 && !mask.image))
      OverUniformRows(src, mask.image, box.x, box.y, box.w, box.h, target_->Pixels(),
                      static_cast<std::size_t>(target_->Width()));
    else if (!(clipByShape && !mask.image))
      pixman_image_composite32(PIXMAN_OP_OVER, src, mask.image, target_->Image(), box.x, box.y,
                               box.x, box.y, box.x, box.y, box.w, box.h);
  } else {
    // Multiply by the tint channel by channel (a component-alpha mask under SRC), then lay the
    // result over the framebuffer through the quad's shape.
    const pixman_color_t m = Premultiplied(tint, alpha);
    ImageRef tintMask(pixman_image_create_solid_fill(&m));
    ImageRef scratch(pixman_image_create_bits(PIXMAN_a8b8g8r8, box.w, box.h, nullptr, 0));
    ImageRef shape(clipByShape ? ShapeMask(quad, 1.0f) : nullptr);
    if (tintMask.image && scratch.image && !(clipByShape && !shape.image)) {
      pixman_image_set_component_alpha(tintMask.image, 1);
      pixman_image_composite32(PIXMAN_OP_SRC, src, tintMask.image, scratch.image, box.x, box.y, 0,
                               0, 0, 0, box.w, box.h);
      pixman_image_composite32(PIXMAN_OP_OVER, scratch.image, shape.image, target_->Image(), 0, 0,
                               box.x, box.y, box.x, box.y, box.w, box.h);
    }
  }
  pixman_image_set_transform(src, nullptr);
}

void Painter::DrawGlyphs(const TextRasterizer::Layout& layout, host::Color color) {
  const float a = std::clamp(color.a, 0.0f, 1.0f);
  if (a <= 0 || layout.glyphs.empty()) return;
  const pixman_color_t c = Premultiplied(color, a);
  ImageRef solid(pixman_image_create_solid_fill(&c));
  if (!solid.image) return;
  for (const TextRasterizer::PlacedGlyph& p : layout.glyphs) {
    const Box b = Box{p.x, p.y, p.glyph->width, p.glyph->height}.Intersect(clip_);
    if (b.Empty()) continue;
    pixman_image_composite32(PIXMAN_OP_OVER, solid.image, p.glyph->mask, target_->Image(), 0, 0,
                             b.x - p.x, b.y - p.y, b.x, b.y, b.w, b.h);
  }
}

}  // namespace render
