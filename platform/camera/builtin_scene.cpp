#include "platform/camera/builtin_scene.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace camera {
namespace {

constexpr int kSceneWidth = BuiltinScene::kHeight;   // the upright scene is portrait
constexpr int kSceneHeight = BuiltinScene::kWidth;
constexpr int kMargin = 16;                          // room for the shake
constexpr double kPi = 3.14159265358979323846;

// Hand geometry in hand units (the hand is about one unit tall, fingers up, the wrist leaving
// downwards); the sprite covers units [kUnitX0, +width/scale] x [kUnitY0, +height/scale].
constexpr float kPixelsPerUnit = 760;
constexpr float kUnitX0 = 0.18f, kUnitY0 = 0.07f;
constexpr int kSpriteWidth = 575, kSpriteHeight = 840;
constexpr float kPivotUnitX = 0.5f, kPivotUnitY = 1.0f;  // the wrist: the hand sways about it
// Where the pivot sits in the scene, before the sway.
constexpr float kPivotSceneX = 310, kPivotSceneY = 1140;
constexpr int kShadowStep = 4;

struct Capsule {
  float ax, ay, bx, by, r;
};

float Distance(float px, float py, const Capsule& c) {
  const float dx = c.bx - c.ax, dy = c.by - c.ay;
  const float len2 = dx * dx + dy * dy;
  const float t = len2 > 0 ? std::clamp(((px - c.ax) * dx + (py - c.ay) * dy) / len2, 0.0f, 1.0f) : 0;
  const float qx = c.ax + dx * t - px, qy = c.ay + dy * t - py;
  return std::sqrt(qx * qx + qy * qy) - c.r;
}

struct HandShape {
  std::vector<Capsule> flesh, bones, nails;
};

HandShape MakeHand() {
  HandShape h;
  const float cx = 0.5f;
  h.flesh.push_back({cx - 0.01f, 0.62f, cx + 0.01f, 0.78f, 0.165f});  // palm
  h.flesh.push_back({cx, 0.82f, cx, 1.20f, 0.115f});                  // wrist and forearm
  struct Finger {
    float baseX, baseY, tipX, tipY, r;
    int joints;
  };
  const Finger fingers[] = {{cx - 0.125f, 0.52f, cx - 0.20f, 0.29f, 0.038f, 3},
                            {cx - 0.042f, 0.48f, cx - 0.065f, 0.17f, 0.041f, 3},
                            {cx + 0.045f, 0.48f, cx + 0.055f, 0.20f, 0.040f, 3},
                            {cx + 0.128f, 0.52f, cx + 0.185f, 0.31f, 0.035f, 3},
                            {cx + 0.16f, 0.72f, cx + 0.33f, 0.53f, 0.044f, 2}};  // thumb
  for (const Finger& f : fingers) {
    h.flesh.push_back({f.baseX, f.baseY + 0.08f, f.tipX, f.tipY, f.r});
    const float len = std::hypot(f.tipX - f.baseX, f.tipY - f.baseY);
    const float ux = (f.tipX - f.baseX) / len, uy = (f.tipY - f.baseY) / len;
    h.nails.push_back({f.tipX - ux * 0.045f, f.tipY - uy * 0.045f, f.tipX - ux * 0.012f, f.tipY - uy * 0.012f,
                       f.r * 0.55f});
    // A metacarpal in the palm, then the phalanges with gaps at the joints.
    const float mx = f.baseX * 0.35f + cx * 0.65f;
    h.bones.push_back({mx, 0.80f, f.baseX, f.baseY + 0.03f, f.r * 0.36f});
    for (int j = 0; j < f.joints; ++j) {
      const float t0 = static_cast<float>(j) / static_cast<float>(f.joints);
      const float t1 = static_cast<float>(j + 1) / static_cast<float>(f.joints);
      const float gap = 0.012f, end = j + 1 == f.joints ? 0.022f : gap;
      h.bones.push_back({f.baseX + (f.tipX - f.baseX) * t0 + ux * gap, f.baseY + (f.tipY - f.baseY) * t0 + uy * gap,
                         f.baseX + (f.tipX - f.baseX) * t1 - ux * end, f.baseY + (f.tipY - f.baseY) * t1 - uy * end,
                         f.r * (0.40f - 0.05f * static_cast<float>(j))});
    }
  }
  h.bones.push_back({cx - 0.05f, 0.87f, cx - 0.055f, 1.20f, 0.029f});  // radius
  h.bones.push_back({cx + 0.05f, 0.88f, cx + 0.055f, 1.20f, 0.025f});  // ulna
  for (int i = 0; i < 4; ++i)                                           // carpals
    h.bones.push_back({cx - 0.06f + 0.04f * static_cast<float>(i), 0.815f, cx - 0.06f + 0.04f * static_cast<float>(i),
                       0.84f, 0.016f});
  return h;
}

float Cover(float distance, float soft) { return std::clamp(0.5f - distance / soft, 0.0f, 1.0f); }

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

std::uint32_t Pack(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  return static_cast<std::uint32_t>(r) | static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b) << 16 |
         static_cast<std::uint32_t>(a) << 24;
}

// Small deterministic generators.
std::uint32_t Hash(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}
float Unit(std::uint32_t x) { return static_cast<float>(Hash(x) & 0xffffff) / 16777215.0f; }  // 0..1

// Smooth value noise on a lattice of `cell` pixels.
float ValueNoise(float x, float y, float cell, std::uint32_t seed) {
  const float gx = x / cell, gy = y / cell;
  const int ix = static_cast<int>(std::floor(gx)), iy = static_cast<int>(std::floor(gy));
  const float fx = gx - static_cast<float>(ix), fy = gy - static_cast<float>(iy);
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  auto at = [seed](int i, int j) {
    return Unit(static_cast<std::uint32_t>(i) * 73856093u ^ static_cast<std::uint32_t>(j) * 19349663u ^ seed);
  };
  const float a = at(ix, iy), b = at(ix + 1, iy), c = at(ix, iy + 1), d = at(ix + 1, iy + 1);
  return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

// The pale linen wall at scene pixel (x, y): threads along both axes, soft blotches, a light
// from the upper left and darker corners.
void WallColour(float x, float y, float& r, float& g, float& b) {
  const float blotch = ValueNoise(x, y, 90, 11) * 0.6f + ValueNoise(x, y, 23, 12) * 0.4f;
  const float threadsAcross = ValueNoise(0, y, 1.6f, 13) - 0.5f;  // one value per thread row
  const float threadsDown = ValueNoise(x, 0, 1.6f, 14) - 0.5f;
  const float slub = ValueNoise(x * 0.15f, y, 3.0f, 15) - 0.5f;   // uneven threads along a row
  float v = 0.86f + 0.05f * (blotch - 0.5f) + 0.035f * threadsAcross + 0.03f * threadsDown + 0.02f * slub;
  const float dx = x / kSceneWidth - 0.35f, dy = y / kSceneHeight - 0.30f;
  v *= 1.04f - 0.45f * (dx * dx + dy * dy);
  r = v * 0.99f;
  g = v * 0.965f;
  b = v * 0.92f;
}

inline std::uint32_t Lerp4(std::uint32_t a, std::uint32_t b, std::uint32_t w) {  // w in 0..256
  const std::uint32_t rb = (((a & 0x00ff00ff) * (256 - w) + (b & 0x00ff00ff) * w) >> 8) & 0x00ff00ff;
  const std::uint32_t ag = ((((a >> 8) & 0x00ff00ff) * (256 - w) + ((b >> 8) & 0x00ff00ff) * w) >> 8) & 0x00ff00ff;
  return rb | (ag << 8);
}

// Bilinear sample of premultiplied texels; transparent outside.
inline std::uint32_t Sample(const std::vector<std::uint32_t>& texels, int width, int height, float u, float v) {
  const float fu = u - 0.5f, fv = v - 0.5f;
  const int x = static_cast<int>(std::floor(fu)), y = static_cast<int>(std::floor(fv));
  if (x < -1 || y < -1 || x >= width || y >= height) return 0;
  const auto wx = static_cast<std::uint32_t>((fu - static_cast<float>(x)) * 256.0f);
  const auto wy = static_cast<std::uint32_t>((fv - static_cast<float>(y)) * 256.0f);
  auto at = [&](int i, int j) -> std::uint32_t {
    if (i < 0 || j < 0 || i >= width || j >= height) return 0;
    return texels[static_cast<std::size_t>(j) * static_cast<std::size_t>(width) + static_cast<std::size_t>(i)];
  };
  return Lerp4(Lerp4(at(x, y), at(x + 1, y), wx), Lerp4(at(x, y + 1), at(x + 1, y + 1), wx), wy);
}

// The frame rectangle an affine-placed sprite can touch.
struct Box {
  int x0, y0, x1, y1;  // half-open
};

}  // namespace

BuiltinScene::BuiltinScene() {
  // The wall, stored the way the frame is laid out (frame x runs down the scene, frame y runs
  // from the scene's right edge to its left), with a margin on every side.
  wallWidth_ = kWidth + 2 * kMargin;
  wallHeight_ = kHeight + 2 * kMargin;
  wall_.resize(static_cast<std::size_t>(wallWidth_) * static_cast<std::size_t>(wallHeight_));
  for (int wy = 0; wy < wallHeight_; ++wy)
    for (int wx = 0; wx < wallWidth_; ++wx) {
      const float sx = static_cast<float>(kSceneWidth - 1 - (wy - kMargin));
      const float sy = static_cast<float>(wx - kMargin);
      float r, g, b;
      WallColour(sx, sy, r, g, b);
      wall_[static_cast<std::size_t>(wy) * static_cast<std::size_t>(wallWidth_) + static_cast<std::size_t>(wx)] =
          Pack(Byte(r), Byte(g), Byte(b), 255);
    }

  // The hand: skin lit from the front (darker towards its edges), pinker nails, and the denser
  // bones showing faintly darker through the flesh, so the scan effects have something to find.
  const HandShape shape = MakeHand();
  hand_.width = kSpriteWidth;
  hand_.height = kSpriteHeight;
  hand_.texels.assign(static_cast<std::size_t>(kSpriteWidth) * kSpriteHeight, 0);
  std::vector<float> coverage(hand_.texels.size(), 0);
  const float soft = 1.6f / kPixelsPerUnit;
  for (int y = 0; y < kSpriteHeight; ++y)
    for (int x = 0; x < kSpriteWidth; ++x) {
      const float ux = kUnitX0 + (static_cast<float>(x) + 0.5f) / kPixelsPerUnit;
      const float uy = kUnitY0 + (static_cast<float>(y) + 0.5f) / kPixelsPerUnit;
      float flesh = 1e9f, bone = 1e9f, nail = 1e9f;
      for (const Capsule& c : shape.flesh) flesh = std::min(flesh, Distance(ux, uy, c));
      if (flesh > soft) continue;
      for (const Capsule& c : shape.bones) bone = std::min(bone, Distance(ux, uy, c));
      for (const Capsule& c : shape.nails) nail = std::min(nail, Distance(ux, uy, c));
      const float a = Cover(flesh, soft);
      const float depth = std::clamp(-flesh / 0.045f, 0.0f, 1.0f);
      float shade = 0.70f + 0.30f * std::sqrt(depth);
      shade *= 0.97f + 0.06f * (ValueNoise(static_cast<float>(x), static_cast<float>(y), 7, 21) - 0.5f);
      shade *= 1.0f - 0.07f * Cover(bone, soft * 10);
      const float n = Cover(nail, soft * 2);
      const float r = (0.80f + (0.84f - 0.80f) * n) * shade;
      const float g = (0.58f + (0.62f - 0.58f) * n) * shade;
      const float b = (0.47f + (0.53f - 0.47f) * n) * shade;
      const std::size_t i = static_cast<std::size_t>(y) * kSpriteWidth + static_cast<std::size_t>(x);
      hand_.texels[i] = Pack(Byte(r * a), Byte(g * a), Byte(b * a), Byte(a));
      coverage[i] = a;
    }

  // Its shadow: the coverage at a quarter of the size, blurred twice with a box.
  shadow_.width = kSpriteWidth / kShadowStep + 8;
  shadow_.height = kSpriteHeight / kShadowStep + 8;
  std::vector<float> small(static_cast<std::size_t>(shadow_.width) * shadow_.height, 0);
  for (int y = 0; y < kSpriteHeight; ++y)
    for (int x = 0; x < kSpriteWidth; ++x)
      small[static_cast<std::size_t>(y / kShadowStep + 4) * shadow_.width + static_cast<std::size_t>(x / kShadowStep + 4)] +=
          coverage[static_cast<std::size_t>(y) * kSpriteWidth + static_cast<std::size_t>(x)] / (kShadowStep * kShadowStep);
  std::vector<float> tmp(small.size());
  for (int pass = 0; pass < 2; ++pass) {
    for (int y = 0; y < shadow_.height; ++y)
      for (int x = 0; x < shadow_.width; ++x) {
        float s = 0;
        for (int k = -2; k <= 2; ++k) s += small[static_cast<std::size_t>(y) * shadow_.width + static_cast<std::size_t>(std::clamp(x + k, 0, shadow_.width - 1))];
        tmp[static_cast<std::size_t>(y) * shadow_.width + static_cast<std::size_t>(x)] = s / 5;
      }
    for (int y = 0; y < shadow_.height; ++y)
      for (int x = 0; x < shadow_.width; ++x) {
        float s = 0;
        for (int k = -2; k <= 2; ++k) s += tmp[static_cast<std::size_t>(std::clamp(y + k, 0, shadow_.height - 1)) * shadow_.width + static_cast<std::size_t>(x)];
        small[static_cast<std::size_t>(y) * shadow_.width + static_cast<std::size_t>(x)] = s / 5;
      }
  }
  shadow_.texels.resize(small.size());
  for (std::size_t i = 0; i < small.size(); ++i) {
    const std::uint8_t a = Byte(small[i]);
    shadow_.texels[i] = Pack(a, a, a, a);
  }

  // Sensor noise: a table of roughly normal values (sum of three uniforms), read from a
  // different place on every row of every frame.
  noise_.resize(1 << 16);
  for (std::size_t i = 0; i < noise_.size(); ++i) {
    const auto k = static_cast<std::uint32_t>(i) * 3u;
    const float g = (Unit(k) + Unit(k + 1) + Unit(k + 2) - 1.5f) * 2.0f;  // about -3..3, sd 1
    noise_[i] = static_cast<std::int8_t>(std::lround(std::clamp(g * 3.2f, -12.0f, 12.0f)));
  }
}

std::shared_ptr<const BuiltinScene> BuiltinScene::Shared() {
  static std::mutex mutex;
  static std::weak_ptr<const BuiltinScene> shared;
  std::lock_guard<std::mutex> lock(mutex);
  std::shared_ptr<const BuiltinScene> scene = shared.lock();
  if (!scene) {
    scene = std::make_shared<const BuiltinScene>();
    shared = scene;
  }
  return scene;
}

BuiltinScene::Pose BuiltinScene::PoseAt(double t) {
  // Slow, uneven sway about the wrist, a little drift, and the hand coming nearer and going back.
  Pose p;
  p.angle = (3.2 * std::sin(2 * kPi * t / 3.7) + 1.1 * std::sin(2 * kPi * t / 1.9 + 0.7)) * kPi / 180;
  p.scale = 1.0 + 0.018 * std::sin(2 * kPi * t / 5.3 + 1.3);
  p.dx = 12 * std::sin(2 * kPi * t / 4.4 + 0.4);
  p.dy = 7 * std::sin(2 * kPi * t / 3.1 + 2.0);
  return p;
}

void BuiltinScene::Render(double t, std::uint64_t frameNumber, Frame& out) const {
  out.Size(kWidth, kHeight);
  auto* dst = reinterpret_cast<std::uint32_t*>(out.pixels.data());

  // The phone's own unsteadiness moves everything by a few pixels.
  const double shakeX = 3.0 * std::sin(2 * kPi * t / 2.3) + 1.5 * std::sin(2 * kPi * t / 0.9 + 1.0);
  const double shakeY = 2.5 * std::sin(2 * kPi * t / 2.9 + 0.5) + 1.2 * std::sin(2 * kPi * t / 1.1);
  const int ox = static_cast<int>(std::lround(shakeX)), oy = static_cast<int>(std::lround(shakeY));
  // Scene shift (ox, oy) is frame shift (oy, -ox).
  for (int fy = 0; fy < kHeight; ++fy) {
    const std::uint32_t* row = wall_.data() + static_cast<std::size_t>(fy + ox + kMargin) * wallWidth_ +
                               static_cast<std::size_t>(kMargin - oy);
    std::memcpy(dst + static_cast<std::size_t>(fy) * kWidth, row, kWidth * 4);
  }

  const Pose pose = PoseAt(t);
  const double pivotSpriteX = (kPivotUnitX - kUnitX0) * kPixelsPerUnit;
  const double pivotSpriteY = (kPivotUnitY - kUnitY0) * kPixelsPerUnit;

  // Draws a sprite placed at scene pivot (px, py) turned by `angle` and scaled by `scale` (in
  // sprite pixels per scene pixel `unit`), through `blend(dst, texel)`.
  auto place = [&](const Sprite& sprite, double unit, double px, double py, double angle, double scale,
                   auto blend) {
    const double c = std::cos(angle), s = std::sin(angle);
    const double spx = pivotSpriteX / unit, spy = pivotSpriteY / unit;
    // Scene to sprite: q = sp + R(-angle) (p - pivot) / (scale * unit).
    const double k = 1.0 / (scale * unit);
    // Frame (fx, fy) is scene (kSceneWidth - 1 - fy, fx).
    auto toSprite = [&](double fx, double fy, double& u, double& v) {
      const double sx = kSceneWidth - 1 - fy + 0.5 - px, sy = fx + 0.5 - py;
      u = spx + k * (c * sx + s * sy);
      v = spy + k * (-s * sx + c * sy);
    };
    // The frame box: the sprite's corners placed forwards.
    Box box{kWidth, kHeight, 0, 0};
    const double corners[4][2] = {{0, 0},
                                  {static_cast<double>(sprite.width), 0},
                                  {0, static_cast<double>(sprite.height)},
                                  {static_cast<double>(sprite.width), static_cast<double>(sprite.height)}};
    for (const auto& q : corners) {
      const double dx = (q[0] - spx) * scale * unit, dy = (q[1] - spy) * scale * unit;
      const double sx = px + c * dx - s * dy, sy = py + s * dx + c * dy;
      const double fx = sy, fy = kSceneWidth - 1 - sx;
      box.x0 = std::min(box.x0, static_cast<int>(std::floor(fx)) - 1);
      box.x1 = std::max(box.x1, static_cast<int>(std::ceil(fx)) + 2);
      box.y0 = std::min(box.y0, static_cast<int>(std::floor(fy)) - 1);
      box.y1 = std::max(box.y1, static_cast<int>(std::ceil(fy)) + 2);
    }
    box.x0 = std::max(box.x0, 0);
    box.y0 = std::max(box.y0, 0);
    box.x1 = std::min(box.x1, kWidth);
    box.y1 = std::min(box.y1, kHeight);
    double u0, v0, u1, v1;
    toSprite(0, 0, u0, v0);
    toSprite(1, 0, u1, v1);
    const auto du = static_cast<float>(u1 - u0), dv = static_cast<float>(v1 - v0);
    for (int fy = box.y0; fy < box.y1; ++fy) {
      double ru, rv;
      toSprite(box.x0, fy, ru, rv);
      auto u = static_cast<float>(ru), v = static_cast<float>(rv);
      std::uint32_t* d = dst + static_cast<std::size_t>(fy) * kWidth;
      for (int fx = box.x0; fx < box.x1; ++fx, u += du, v += dv) {
        const std::uint32_t texel = Sample(sprite.texels, sprite.width, sprite.height, u, v);
        if (texel) d[fx] = blend(d[fx], texel);
      }
    }
  };

  const double px = kPivotSceneX + pose.dx + shakeX, py = kPivotSceneY + pose.dy + shakeY;
  // The shadow falls down and to the right on the wall behind, a little larger.
  place(shadow_, kShadowStep, px + 26, py + 30, pose.angle * 0.9, pose.scale * 1.03,
        [](std::uint32_t d, std::uint32_t texel) {
          const std::uint32_t keep = 256 - ((texel >> 24) * 80 >> 8);
          const std::uint32_t rb = ((d & 0x00ff00ff) * keep >> 8) & 0x00ff00ff;
          const std::uint32_t g = ((d & 0x0000ff00) * keep >> 8) & 0x0000ff00;
          return rb | g | 0xff000000u;
        });
  place(hand_, 1.0, px, py, pose.angle, pose.scale, [](std::uint32_t d, std::uint32_t texel) {
    const std::uint32_t keep = 255 - (texel >> 24);
    const std::uint32_t rb = (((d & 0x00ff00ff) * keep + 0x00800080) >> 8) & 0x00ff00ff;
    const std::uint32_t g = (((d & 0x0000ff00) * keep + 0x00008000) >> 8) & 0x0000ff00;
    return ((rb | g) + (texel & 0x00ffffff)) | 0xff000000u;
  });

  // Exposure breathing and sensor noise: luminance noise on every channel, a little colour
  // noise between red and blue.
  const int gain = 256 + static_cast<int>(std::lround(3.0 * std::sin(2 * kPi * t * 0.7)));
  const std::size_t mask = noise_.size() - 1;
  for (int fy = 0; fy < kHeight; ++fy) {
    const std::uint32_t seed = Hash(static_cast<std::uint32_t>(frameNumber * 2654435761u) ^ static_cast<std::uint32_t>(fy) * 40503u);
    std::size_t luma = seed & mask, chroma = (seed >> 16) & mask;
    auto* p = reinterpret_cast<std::uint8_t*>(dst + static_cast<std::size_t>(fy) * kWidth);
    for (int fx = 0; fx < kWidth; ++fx, p += 4) {
      const int n = noise_[luma], cn = noise_[chroma] / 3;
      luma = (luma + 1) & mask;
      chroma = (chroma + 7) & mask;
      p[0] = static_cast<std::uint8_t>(std::clamp((p[0] * gain >> 8) + n + cn, 0, 255));
      p[1] = static_cast<std::uint8_t>(std::clamp((p[1] * gain >> 8) + n, 0, 255));
      p[2] = static_cast<std::uint8_t>(std::clamp((p[2] * gain >> 8) + n - cn, 0, 255));
    }
  }
}

}  // namespace camera
