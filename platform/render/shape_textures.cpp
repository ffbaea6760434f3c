/*
 * Paints rounded rectangles, glows and gradients into textures on the CPU and keeps them for
 * reuse. Each public function clamps its sizes, spells its parameters into a string key and hands
 * Cached a callback that paints the picture when the key is new. Equal requests share one const
 * texture while it stays cached. Rounded rectangles and glows both take their alpha from
 * RoundedDistance.
 */
#include "platform/render/shape_textures.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/host/unused_assets.h"

namespace render {
namespace {

// Pictures larger than this on a side are refused (a shape is a panel, not a poster).
constexpr int kMaxSide = 8192;

// Spells a colour as one number for the cache keys, red in the top byte: opaque red gives
// 0xff0000ff. Different colours give different numbers.
std::uint32_t Pack(host::Color32 c) {
  return (std::uint32_t{c.r} << 24) | (std::uint32_t{c.g} << 16) | (std::uint32_t{c.b} << 8) | c.a;
}

// Returns the texture stored under the key, or runs make and stores the result. The statics belong
// to the instantiation, and each calling lambda has its own type, so every shape function gets its
// own mutex, map and unloader. The lock is held while make paints: a second thread asking for the
// same key waits and then finds the picture.
template <typename Make>
std::shared_ptr<const ui::Texture> Cached(const std::string& key, Make make) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const ui::Texture>> cache;
  // A static initialiser runs once, so later calls don't register the unloader again.
  [[maybe_unused]] static const bool unloadable = [] {
    host::RegisterAssetUnloader([] {
      std::lock_guard lock(mutex);
      // A use count of 1 means that only the map holds the texture. Those in use elsewhere stay,
      // and their keys keep returning the same object.
      return static_cast<std::size_t>(
          std::erase_if(cache, [](const auto& entry) { return entry.second.use_count() == 1; }));
    });
    return true;
  }();
  std::lock_guard lock(mutex);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  auto texture = std::make_shared<ui::Texture>(make());
  texture->Filter(ui::Texture::FilterMode::Bilinear);
  texture->MarkChanged();
  return cache.emplace(key, std::move(texture)).first->second;
}

// Signed distance from a pixel centre to the edge of a rounded rectangle (negative inside).
float RoundedDistance(float px, float py, float w, float h, float radius, unsigned corners) {
  const float cx = w * 0.5f, cy = h * 0.5f;
  const float dx = std::fabs(px - cx), dy = std::fabs(py - cy);
  const bool left = px < cx, top = py < cy;
  // Corner bits run clockwise from the top left, with y counting down: 0 top-left, 1 top-right, 2
  // bottom-right, 3 bottom-left. A clear bit leaves that corner square.
  const unsigned bit = top ? (left ? 0u : 1u) : (left ? 3u : 2u);
  const float r = (corners >> bit) & 1u ? radius : 0.0f;
  // Offsets from the centre of the corner's arc. When both are positive the arc decides, otherwise
  // the nearer straight edge does. For 100 x 40 with radius 10, the point (0.5, 0.5) gives 9.5 and
  // 9.5, so 13.4 - 10 = 3.4 outside.
  const float qx = dx - (cx - r), qy = dy - (cy - r);
  const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

std::uint8_t Mix(std::uint8_t a, std::uint8_t b, float t) {
  // The bytes are subtracted as ints, so b below a gives a negative step instead of wrapping;
  // clamping t keeps the result between a and b.
  return static_cast<std::uint8_t>(std::lround(a + (b - a) * std::clamp(t, 0.0f, 1.0f)));
}

host::Color32 Lerp(host::Color32 a, host::Color32 b, float t) {
  return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)};
}

// Straight-alpha "over" of `top` with coverage onto `base`.
host::Color32 Over(host::Color32 base, host::Color32 top, float coverage) {
  const float ta = top.a / 255.0f * coverage, ba = base.a / 255.0f;
  const float a = ta + ba * (1 - ta);
  // Also keeps the division by a below from dividing by zero.
  if (a <= 0) return {0, 0, 0, 0};
  auto ch = [&](std::uint8_t t, std::uint8_t b) {
    // Dividing by the combined alpha returns to straight alpha. Opaque white at coverage 0.5 over
    // opaque black has ta = 0.5 and a = 1, giving 128.
    return static_cast<std::uint8_t>(std::lround((t * ta + b * ba * (1 - ta)) / a));
  };
  return {ch(top.r, base.r), ch(top.g, base.g), ch(top.b, base.b), static_cast<std::uint8_t>(std::lround(a * 255))};
}

int Side(int v) { return std::clamp(v, 1, kMaxSide); }

}  // namespace

std::shared_ptr<const ui::Texture> RoundedRectTexture(int width, int height, float radius, const ShapeStyle& style) {
  width = Side(width), height = Side(height);
  radius = std::clamp(radius, 0.0f, std::min(width, height) * 0.5f);
  // Everything the callback reads has to be in the key; a parameter left out would bring back a
  // picture painted for another value.
  const std::string key = "rr:" + std::to_string(width) + "x" + std::to_string(height) + ":" +
                          std::to_string(radius) + ":" + std::to_string(Pack(style.fill)) + ":" +
                          std::to_string(Pack(style.border)) + ":" + std::to_string(style.borderWidth) + ":" +
                          std::to_string(style.corners);
  return Cached(key, [&] {
    ui::Texture t(width, height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const float d = RoundedDistance(x + 0.5f, y + 0.5f, static_cast<float>(width), static_cast<float>(height),
                                        radius, style.corners);
        // Coverage falls from 1 to 0 across the one pixel around the edge: d = -0.5 gives 1, d = 0
        // gives 0.5, d = 0.5 gives 0.
        const float shape = std::clamp(0.5f - d, 0.0f, 1.0f);
        if (shape <= 0) continue;
        host::Color32 c = style.fill;
        if (style.borderWidth > 0) {
          // Inside the ring: distance from the edge below the border width.
          const float ring = std::clamp(style.borderWidth + 0.5f + d, 0.0f, 1.0f);
          // With a border 2 wide, d = -1 gives 1, d = -2 gives 0.5 and d = -3 gives 0, leaving the
          // plain fill.
          c = Over(style.fill, style.border, ring);
        }
        c.a = static_cast<std::uint8_t>(std::lround(c.a * shape));
        t.SetPixel(x, y, c);
      }
    }
    return t;
  });
}

std::shared_ptr<const ui::Texture> GlowTexture(int width, int height, float radius, float spread,
                                               host::Color32 color) {
  // The lower bound matters because the distance is divided by spread; the upper one limits the
  // padding to 512 pixels a side.
  spread = std::clamp(spread, 1.0f, 512.0f);
  const int pad = static_cast<int>(std::ceil(spread));
  width = Side(width), height = Side(height);
  radius = std::clamp(radius, 0.0f, std::min(width, height) * 0.5f);
  const std::string key = "glow:" + std::to_string(width) + "x" + std::to_string(height) + ":" +
                          std::to_string(radius) + ":" + std::to_string(spread) + ":" + std::to_string(Pack(color));
  return Cached(key, [&] {
    // The glow reaches past the shape, so the picture is larger than asked for: 100 x 40 with
    // spread 10 becomes 120 x 60, with the shape starting at (10, 10).
    ui::Texture t(Side(width + 2 * pad), Side(height + 2 * pad));
    for (int y = 0; y < t.Height(); ++y) {
      for (int x = 0; x < t.Width(); ++x) {
        const float d = RoundedDistance(x + 0.5f - pad, y + 0.5f - pad, static_cast<float>(width),
                                        static_cast<float>(height), radius, 0xF);
        // Distances inside the shape are negative and clamp to 1, so the colour is at full
        // strength there and fades to nothing at d = spread.
        const float s = std::clamp(1.0f - d / spread, 0.0f, 1.0f);
        const float fall = s * s * (3 - 2 * s);  // smooth, no visible ring at the edge
        t.SetPixel(x, y, {color.r, color.g, color.b, static_cast<std::uint8_t>(std::lround(color.a * fall))});
      }
    }
    return t;
  });
}

std::shared_ptr<const ui::Texture> RadialGradientTexture(int width, int height, host::Color32 inner,
                                                         host::Color32 outer) {
  width = Side(width), height = Side(height);
  const std::string key = "radial:" + std::to_string(width) + "x" + std::to_string(height) + ":" +
                          std::to_string(Pack(inner)) + ":" + std::to_string(Pack(outer));
  return Cached(key, [&] {
    // A table of colours by squared distance: no root, no rounding per pixel. With 2^16 steps the
    // first one spans 1/256 of the way out, so no pixel is more than a level off.
    constexpr int kSteps = 1 << 16;
    std::vector<host::Color32> table(kSteps + 1);
    auto mix = [](std::uint8_t a, std::uint8_t b, float f) {
      // Adding 0.5 before the cast rounds to nearest, as the blend of two bytes is never negative.
      return static_cast<std::uint8_t>(static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * f + 0.5f);
    };
    for (int i = 0; i <= kSteps; ++i) {
      const float f = std::sqrt(static_cast<float>(i) / kSteps);
      table[static_cast<std::size_t>(i)] = {mix(inner.r, outer.r, f), mix(inner.g, outer.g, f), mix(inner.b, outer.b, f),
                                            mix(inner.a, outer.a, f)};
    }
    ui::Texture t(width, height);
    const float cx = width * 0.5f, cy = height * 0.5f;
    // Puts the picture's corner at the last step. In a 4 x 4 picture, pixel (0, 0) has squared
    // distance 4.5 out of 8, so index 36864, whose entry was mixed with f = 0.75.
    const float perSquare = static_cast<float>(kSteps) / (cx * cx + cy * cy);
    host::Color32* pixels = t.Pixels().data();
    const auto w = static_cast<std::size_t>(width);
    // Symmetric about both middles: the top-left quarter (and the middle row and column of odd
    // sizes) is worked out, the rest mirrored.
    const int halfW = (width + 1) / 2, halfH = (height + 1) / 2;
    for (int y = 0; y < halfH; ++y) {
      host::Color32* row = pixels + static_cast<std::size_t>(y) * w;
      const float dy = static_cast<float>(y) + 0.5f - cy, dy2 = dy * dy;
      for (int x = 0; x < halfW; ++x) {
        const float dx = static_cast<float>(x) + 0.5f - cx;
        const int i = std::min(static_cast<int>((dx * dx + dy2) * perSquare + 0.5f), kSteps);
        row[x] = row[width - 1 - x] = table[static_cast<std::size_t>(i)];
      }
      std::copy(row, row + width, pixels + static_cast<std::size_t>(height - 1 - y) * w);
    }
    return t;
  });
}

std::shared_ptr<const ui::Texture> VerticalGradientTexture(int width, int height, host::Color32 top,
                                                           host::Color32 bottom) {
  width = Side(width), height = Side(height);
  const std::string key = "vgrad:" + std::to_string(width) + "x" + std::to_string(height) + ":" +
                          std::to_string(Pack(top)) + ":" + std::to_string(Pack(bottom));
  return Cached(key, [&] {
    ui::Texture t(width, height);
    for (int y = 0; y < height; ++y) {
      // Dividing by height - 1 makes the first row exactly top and the last exactly bottom. A
      // single row takes top, which avoids dividing by zero.
      const host::Color32 c = Lerp(top, bottom, height > 1 ? static_cast<float>(y) / (height - 1) : 0.0f);
      for (int x = 0; x < width; ++x) t.SetPixel(x, y, c);
    }
    return t;
  });
}

}  // namespace render
