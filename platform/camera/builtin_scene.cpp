#include "platform/camera/builtin_scene.h"

#include <libyuv/convert_from_argb.h>

#include "platform/camera/sprite_kernels.h"
#include "platform/camera/wall_kernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

namespace camera {
namespace {

constexpr int kSceneWidth = BuiltinScene::kHeight;   // the upright scene is portrait
constexpr int kSceneHeight = BuiltinScene::kWidth;
constexpr int kMargin = 16;                          // room for the shake
constexpr double kPi = 3.14159265358979323846;

// Hand geometry in hand units (the hand is about one unit tall, fingers up, the wrist leaving
// downwards); the sprite covers units [kUnitX0, +width/scale] x [kUnitY0, +height/scale], with
// room for the looks' spreads and a forearm that leaves the frame.
constexpr float kPixelsPerUnit = 760;
constexpr float kUnitX0 = 0.10f, kUnitY0 = 0.05f;
constexpr int kSpriteWidth = 680, kSpriteHeight = 1120;
constexpr float kPivotUnitX = 0.5f, kPivotUnitY = 1.0f;  // the wrist: the hand sways about it
// Where the pivot sits in the scene, before the sway.
constexpr float kPivotSceneX = 310, kPivotSceneY = 1140;
constexpr int kShadowStep = 4;
constexpr std::size_t kNoisePeriod = 1 << 16, kNoiseMask = kNoisePeriod - 1;
constexpr std::size_t kChromaStep = 7, kChromaStepInverse = 0x6db7;  // 7 * 0x6db7 = 1 mod 2^16
static_assert((kChromaStep * kChromaStepInverse & kNoiseMask) == 1);
static_assert(BuiltinScene::kWidth % 4 == 0, "the noise runs 4 pixels a step");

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

// The hand of a look, and where its palm, wrist and fingers are.
template <class Truth>
HandShape MakeHand(const BuiltinLook& look, Truth& truth) {
  HandShape h;
  const float cx = 0.5f;
  h.flesh.push_back({cx - 0.01f, 0.66f, cx + 0.01f, 0.74f, 0.17f});  // palm
  h.flesh.push_back({cx, 0.82f, cx, 1.60f, 0.115f});                  // wrist and forearm
  truth.palm = {cx, 0.70f};
  truth.palmRadius = 0.17f;
  truth.wrist = {cx, 0.86f};
  struct Finger {
    float baseX, baseY, tipX, tipY, r;
    int joints;
    int slot;  // thumb 0, index 1 ... little 4
  };
  const Finger fingers[] = {{cx - 0.125f, 0.52f, cx - 0.20f, 0.29f, 0.038f, 3, 4},
                            {cx - 0.042f, 0.48f, cx - 0.065f, 0.17f, 0.041f, 3, 3},
                            {cx + 0.045f, 0.48f, cx + 0.055f, 0.20f, 0.040f, 3, 2},
                            {cx + 0.128f, 0.52f, cx + 0.185f, 0.31f, 0.035f, 3, 1},
                            {cx + 0.16f, 0.72f, cx + 0.33f, 0.53f, 0.044f, 2, 0}};
  for (Finger f : fingers) {
    const auto slot = static_cast<std::size_t>(f.slot);
    // The look's spread turns the finger about its base, its length stretches it, and a folded
    // finger keeps only its knuckle.
    const float turn = look.spreadDeg[slot] * static_cast<float>(kPi) / 180, c = std::cos(turn), sn = std::sin(turn);
    float vx = f.tipX - f.baseX, vy = f.tipY - f.baseY;
    const float scale = look.folded[slot] ? 0.22f : look.length[slot];
    const float rx = (c * vx - sn * vy) * scale, ry = (sn * vx + c * vy) * scale;
    f.tipX = f.baseX + rx;
    f.tipY = f.baseY + ry;
    const float len = std::hypot(f.tipX - f.baseX, f.tipY - f.baseY);
    const float ux = (f.tipX - f.baseX) / len, uy = (f.tipY - f.baseY) / len;
    truth.base[slot] = {f.baseX, f.baseY};
    truth.tip[slot] = {f.tipX + ux * f.r, f.tipY + uy * f.r};  // the flesh's far end
    truth.visible[slot] = !look.folded[slot];
    h.flesh.push_back({f.baseX, f.baseY + 0.08f, f.tipX, f.tipY, f.r});
    const float mx = f.baseX * 0.35f + cx * 0.65f;
    h.bones.push_back({mx, 0.80f, f.baseX, f.baseY + 0.03f, f.r * 0.36f});  // a metacarpal in the palm
    if (look.folded[slot]) continue;
    h.nails.push_back({f.tipX - ux * 0.045f, f.tipY - uy * 0.045f, f.tipX - ux * 0.012f, f.tipY - uy * 0.012f,
                       f.r * 0.55f});
    for (int j = 0; j < f.joints; ++j) {  // the phalanges with gaps at the joints
      const float t0 = static_cast<float>(j) / static_cast<float>(f.joints);
      const float t1 = static_cast<float>(j + 1) / static_cast<float>(f.joints);
      const float gap = 0.012f, end = j + 1 == f.joints ? 0.022f : gap;
      h.bones.push_back({f.baseX + (f.tipX - f.baseX) * t0 + ux * gap, f.baseY + (f.tipY - f.baseY) * t0 + uy * gap,
                         f.baseX + (f.tipX - f.baseX) * t1 - ux * end, f.baseY + (f.tipY - f.baseY) * t1 - uy * end,
                         f.r * (0.40f - 0.05f * static_cast<float>(j))});
    }
  }
  h.bones.push_back({cx - 0.05f, 0.87f, cx - 0.055f, 1.60f, 0.029f});  // radius
  h.bones.push_back({cx + 0.05f, 0.88f, cx + 0.055f, 1.60f, 0.025f});  // ulna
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

// The pale linen wall's brightness at scene pixel (x, y): threads along both axes, soft blotches,
// a light from the upper left and darker corners. Its colour is this times a warm tint
// (kernels::ExpandWall).
float WallLevel(float x, float y) {
  const float blotch = ValueNoise(x, y, 90, 11) * 0.6f + ValueNoise(x, y, 23, 12) * 0.4f;
  const float threadsAcross = ValueNoise(0, y, 1.6f, 13) - 0.5f;  // one value per thread row
  const float threadsDown = ValueNoise(x, 0, 1.6f, 14) - 0.5f;
  const float slub = ValueNoise(x * 0.15f, y, 3.0f, 15) - 0.5f;   // uneven threads along a row
  float v = 0.86f + 0.05f * (blotch - 0.5f) + 0.035f * threadsAcross + 0.03f * threadsDown + 0.02f * slub;
  const float dx = x / kSceneWidth - 0.35f, dy = y / kSceneHeight - 0.30f;
  return v * (1.04f - 0.45f * (dx * dx + dy * dy));
}

// Where frame pixel centres fall in a turned sprite, less half a texel, so that the bilinear taps
// of frame pixel (fx, fy) are columns floor(X) and floor(X) + 1, rows floor(Y) and floor(Y) + 1.
struct Mapping {
  double x0, xdx, xdy;  // X = x0 + xdx fx + xdy fy
  double y0, ydx, ydy;
  double X(double fx, double fy) const { return x0 + xdx * fx + xdy * fy; }
  double Y(double fx, double fy) const { return y0 + ydx * fx + ydy * fy; }
};

// The frame rectangle a mapped sprite can touch.
struct Box {
  int x0, y0, x1, y1;  // half-open
};

constexpr double kFixed = 65536.0;  // texel positions in 16.16

std::int32_t Fixed(double v) {
  const double f = v * kFixed;
  return static_cast<std::int32_t>(f >= 0 ? f + 0.5 : f - 0.5);
}

// Narrows [from, to) to the frame columns whose `value0 + step * fx` lies in [lo, hi].
void Narrow(double value0, double step, double lo, double hi, int& from, int& to) {
  if (step == 0) {
    if (value0 < lo || value0 > hi) to = from;
    return;
  }
  double a = (lo - value0) / step, b = (hi - value0) / step;
  if (step < 0) std::swap(a, b);
  from = std::max(from, static_cast<int>(std::ceil(a)));
  to = std::min(to, static_cast<int>(std::floor(b)) + 1);
}

}  // namespace

BuiltinScene::BuiltinScene(const BuiltinLook& look) : look_(look) {
  // The light's colour falls on the wall's tint; its slope brightens one side of the scene.
  for (std::size_t c = 0; c < 3; ++c)
    wallTint_[c] = static_cast<std::uint16_t>(std::clamp(std::lround(look.wallTint[c] * look.light[c] * 256.0f), 0L, 256L));
  const float levelScale = look.wallLevel / 0.86f;
  auto slope = [&](float sx) { return 1.0f + look.lightSlope * (0.5f - sx / kSceneWidth) * 2.0f; };
  // The wall, stored the way the frame is laid out (frame x runs down the scene, frame y runs
  // from the scene's right edge to its left), with a margin on every side.
  wallWidth_ = kWidth + 2 * kMargin;
  wallHeight_ = kHeight + 2 * kMargin;
  wall_.resize(static_cast<std::size_t>(wallWidth_) * static_cast<std::size_t>(wallHeight_));
  for (int wy = 0; wy < wallHeight_; ++wy)
    for (int wx = 0; wx < wallWidth_; ++wx) {
      const float sx = static_cast<float>(kSceneWidth - 1 - (wy - kMargin));
      const float sy = static_cast<float>(wx - kMargin);
      wall_[static_cast<std::size_t>(wy) * static_cast<std::size_t>(wallWidth_) + static_cast<std::size_t>(wx)] =
          Byte(WallLevel(sx, sy) * levelScale * slope(sx));
    }
  // Sensor noise: a table of roughly normal values (sum of three uniforms), read from a
  // different place on every row of every frame.
  std::vector<std::int8_t> noise(kNoisePeriod);
  for (std::size_t i = 0; i < noise.size(); ++i) {
    const auto k = static_cast<std::uint32_t>(i) * 3u;
    const float g = (Unit(k) + Unit(k + 1) + Unit(k + 2) - 1.5f) * 2.0f;  // about -3..3, sd 1
    noise[i] = static_cast<std::int8_t>(std::lround(std::clamp(g * 3.2f, -12.0f, 12.0f)));
  }
  lumaNoise_.resize(kNoisePeriod + kWidth);
  chromaNoise_.resize(kNoisePeriod + kWidth);
  for (std::size_t i = 0; i < lumaNoise_.size(); ++i) {
    lumaNoise_[i] = noise[i & kNoiseMask];
    chromaNoise_[i] = static_cast<std::int8_t>(noise[(i * kChromaStep) & kNoiseMask] / 3);
  }
  if (!look.hand) return;

  // The hand: skin lit from the front (darker towards its edges), pinker nails, and the denser
  // bones showing faintly darker through the flesh, so the scan effects have something to find.
  const HandShape shape = MakeHand(look, truth_);
  std::vector<std::uint32_t> hand(static_cast<std::size_t>(kSpriteWidth) * kSpriteHeight, 0);
  std::vector<float> coverage(hand.size(), 0);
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
      shade *= slope(kPivotSceneX + (ux - kPivotUnitX) * kPixelsPerUnit);
      const float r = (look.skin[0] + 0.04f * n) * shade * look.light[0];
      const float g = (look.skin[1] + 0.04f * n) * shade * look.light[1];
      const float b = (look.skin[2] + 0.06f * n) * shade * look.light[2];
      const std::size_t i = static_cast<std::size_t>(y) * kSpriteWidth + static_cast<std::size_t>(x);
      hand[i] = Pack(Byte(r * a), Byte(g * a), Byte(b * a), Byte(a));
      coverage[i] = a;
    }

  // Its shadow: the coverage at a quarter of the size, blurred twice with a box.
  hand_ = Turn(hand, kSpriteWidth, kSpriteHeight);
  const int shadowWidth = kSpriteWidth / kShadowStep + 8, shadowHeight = kSpriteHeight / kShadowStep + 8;
  std::vector<float> small(static_cast<std::size_t>(shadowWidth) * shadowHeight, 0);
  for (int y = 0; y < kSpriteHeight; ++y)
    for (int x = 0; x < kSpriteWidth; ++x)
      small[static_cast<std::size_t>(y / kShadowStep + 4) * shadowWidth + static_cast<std::size_t>(x / kShadowStep + 4)] +=
          coverage[static_cast<std::size_t>(y) * kSpriteWidth + static_cast<std::size_t>(x)] / (kShadowStep * kShadowStep);
  std::vector<float> tmp(small.size());
  for (int pass = 0; pass < 2; ++pass) {
    for (int y = 0; y < shadowHeight; ++y)
      for (int x = 0; x < shadowWidth; ++x) {
        float s = 0;
        for (int k = -2; k <= 2; ++k) s += small[static_cast<std::size_t>(y) * shadowWidth + static_cast<std::size_t>(std::clamp(x + k, 0, shadowWidth - 1))];
        tmp[static_cast<std::size_t>(y) * shadowWidth + static_cast<std::size_t>(x)] = s / 5;
      }
    for (int y = 0; y < shadowHeight; ++y)
      for (int x = 0; x < shadowWidth; ++x) {
        float s = 0;
        for (int k = -2; k <= 2; ++k) s += tmp[static_cast<std::size_t>(std::clamp(y + k, 0, shadowHeight - 1)) * shadowWidth + static_cast<std::size_t>(x)];
        small[static_cast<std::size_t>(y) * shadowWidth + static_cast<std::size_t>(x)] = s / 5;
      }
  }
  std::vector<std::uint32_t> shadow(small.size());
  for (std::size_t i = 0; i < small.size(); ++i) {
    const std::uint8_t a = Byte(small[i]);
    shadow[i] = Pack(a, a, a, a);
  }
  shadow_ = Turn(shadow, shadowWidth, shadowHeight);

}

BuiltinScene::Sprite BuiltinScene::Turn(const std::vector<std::uint32_t>& upright, int width, int height) {
  // Upright texel (x, y) becomes row width - 1 - x, column y: a frame row runs down the scene.
  Sprite s;
  s.width = height + 2 * Sprite::kPad;
  s.height = width + 2 * Sprite::kPad;
  s.uprightWidth = width;
  s.texels.assign(static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height) + kernels::kReadPast, 0);
  s.first.assign(static_cast<std::size_t>(s.height), s.width);
  s.last.assign(static_cast<std::size_t>(s.height), -1);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::uint32_t t = upright[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
      const int row = width - 1 - x + Sprite::kPad, column = y + Sprite::kPad;
      s.texels[static_cast<std::size_t>(row) * static_cast<std::size_t>(s.width) + static_cast<std::size_t>(column)] = t;
      if (t) {
        s.first[static_cast<std::size_t>(row)] = std::min(s.first[static_cast<std::size_t>(row)], column);
        s.last[static_cast<std::size_t>(row)] = std::max(s.last[static_cast<std::size_t>(row)], column);
      }
    }
  return s;
}

std::shared_ptr<const BuiltinScene> BuiltinScene::Shared(std::uint32_t lookSeed) {
  static std::mutex mutex;
  static std::map<std::uint32_t, std::weak_ptr<const BuiltinScene>> shared;
  std::lock_guard<std::mutex> lock(mutex);
  std::weak_ptr<const BuiltinScene>& slot = shared[lookSeed];
  std::shared_ptr<const BuiltinScene> scene = slot.lock();
  if (!scene) {
    scene = std::make_shared<const BuiltinScene>(BuiltinLook::FromSeed(lookSeed));
    slot = scene;
  }
  return scene;
}

HandPose BuiltinScene::PoseInFrame(double px, double py, double angle, double scale) const {
  // Hand units to upright scene pixels about the pivot, then scene (x, y) is frame (y, width - x).
  const double c = std::cos(angle), s = std::sin(angle), k = scale * kPixelsPerUnit;
  auto place = [&](Point u) {
    const double qx = (u.x - kPivotUnitX) * k, qy = (u.y - kPivotUnitY) * k;
    const double sx = px + c * qx - s * qy, sy = py + s * qx + c * qy;
    return HandPose::Point{static_cast<float>(sy), static_cast<float>(kSceneWidth - sx)};
  };
  HandPose pose;
  if (!look_.hand) return pose;
  pose.present = true;
  pose.palm = place(truth_.palm);
  pose.palmRadius = static_cast<float>(truth_.palmRadius * k);
  // The hand's up (0, -1) is scene (s, -c), which is frame (-c, -s).
  pose.directionDeg = static_cast<float>(std::atan2(-c, s) * 180 / kPi);
  const HandPose::Point wrist = place(truth_.wrist);
  for (std::size_t i = 0; i < 5; ++i) {
    HandPose::Finger& f = pose.fingers[i];
    f.base = place(truth_.base[i]);
    f.tip = place(truth_.tip[i]);
    f.visible = truth_.visible[i];
    if (f.visible) pose.length = std::max(pose.length, std::hypot(f.tip.x - wrist.x, f.tip.y - wrist.y));
  }
  return pose;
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

  Pose pose = PoseAt(t);
  pose.angle += look_.tiltDeg * kPi / 180;
  pose.scale *= look_.size;
  const double pivotSpriteX = (kPivotUnitX - kUnitX0) * kPixelsPerUnit;
  const double pivotSpriteY = (kPivotUnitY - kUnitY0) * kPixelsPerUnit;

  // A sprite placed at scene pivot (px, py), turned by `angle` and scaled by `scale` (in sprite
  // pixels per scene pixel `unit`): scene to upright sprite is q = sp + R(-angle) (p - pivot) /
  // (scale * unit), frame (fx, fy) is scene (kSceneWidth - 1 - fy, fx), and upright (u, v) is
  // (v, uprightWidth - u) in the turned sprite, offset by its border.
  auto place = [&](const Sprite& sprite, double unit, double px, double py, double angle, double scale, Box& box) {
    const double c = std::cos(angle), s = std::sin(angle), k = 1.0 / (scale * unit);
    const double spx = pivotSpriteX / unit, spy = pivotSpriteY / unit;
    const double sx0 = kSceneWidth - 0.5 - px, sy0 = 0.5 - py;  // scene offsets of frame (0, 0)
    const double border = Sprite::kPad - 0.5;
    Mapping m{spy + border + k * (-s * sx0 + c * sy0), k * c, k * s,
              sprite.uprightWidth + border - spx - k * (c * sx0 + s * sy0), -k * s, k * c};
    // The box: the sprite's corners placed forwards (the inverse of the rotation above).
    double fx0 = 1e9, fy0 = 1e9, fx1 = -1e9, fy1 = -1e9;
    for (const double cx : {0.0, sprite.width - 1.0})
      for (const double cy : {0.0, sprite.height - 1.0}) {
        const double dx = cx - m.x0, dy = cy - m.y0;
        const double fx = (c * dx - s * dy) / k, fy = (s * dx + c * dy) / k;
        fx0 = std::min(fx0, fx), fx1 = std::max(fx1, fx), fy0 = std::min(fy0, fy), fy1 = std::max(fy1, fy);
      }
    box = {std::max(0, static_cast<int>(std::floor(fx0)) - 1), std::max(0, static_cast<int>(std::floor(fy0)) - 1),
           std::min(kWidth, static_cast<int>(std::ceil(fx1)) + 2), std::min(kHeight, static_cast<int>(std::ceil(fy1)) + 2)};
    return m;
  };

  const double px = kPivotSceneX + look_.shiftX + pose.dx + shakeX, py = kPivotSceneY + look_.shiftY + pose.dy + shakeY;
  out.pose = PoseInFrame(px, py, pose.angle, pose.scale);
  const bool hand = look_.hand;
  // The shadow falls down and to the right on the wall behind, a little larger. It is soft, so
  // its coverage is sampled every 4 pixels and filled in between.
  Box shadowBox{};
  const Mapping sm = place(shadow_, kShadowStep, px + 26, py + 30, pose.angle * 0.9, pose.scale * 1.03, shadowBox);
  const int gx0 = shadowBox.x0 / 4, gy0 = shadowBox.y0 / 4;
  const int gw = hand ? (shadowBox.x1 + 3) / 4 - gx0 + 1 : 0, gh = hand ? (shadowBox.y1 + 3) / 4 - gy0 + 1 : 0;
  // Scratch kept by the thread: a steady stream allocates nothing.
  thread_local std::vector<std::uint16_t> grid, column, keep;
  grid.assign(static_cast<std::size_t>(gw) * static_cast<std::size_t>(gh), 0);
  column.resize(static_cast<std::size_t>(gw));
  keep.resize(4 * static_cast<std::size_t>(gw));  // from frame column 4 gx0
  const std::int32_t gdx = Fixed(4 * sm.xdx), gdy = Fixed(4 * sm.ydx);
  const std::int32_t xMax = (shadow_.width - 2) << 16, yMax = (shadow_.height - 2) << 16;
  for (int j = 0; hand && j < gh; ++j) {
    const double fx = 4.0 * gx0, fy = 4.0 * (gy0 + j);
    std::int32_t x = Fixed(sm.X(fx, fy)), y = Fixed(sm.Y(fx, fy));
    std::uint16_t* g = grid.data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(gw);
    for (int i = 0; i < gw; ++i, x += gdx, y += gdy)
      if (x >= 0 && y >= 0 && x < xMax && y < yMax)
        g[i] = static_cast<std::uint16_t>(kernels::Bilinear(shadow_.texels.data(), shadow_.width, x, y) >> 24);
  }

  Box handBox{};
  const Mapping hm = place(hand_, 1.0, px, py, pose.angle, pose.scale, handBox);
  const std::int32_t hdx = Fixed(hm.xdx), hdy = Fixed(hm.ydx);
  const kernels::CompositeFn composite = kernels::CompositeBilinear();
  const kernels::AddNoiseFn addNoise = kernels::AddNoise();
  const kernels::ExpandTintedFn expandWall = kernels::ExpandTinted();

  // Exposure breathing and sensor noise: luminance noise on every channel, a little colour
  // noise between red and blue.
  const int gain = 256 + static_cast<int>(std::lround(3.0 * std::sin(2 * kPi * t * 0.7)));

  for (int fy = 0; fy < kHeight; ++fy) {
    std::uint32_t* row = dst + static_cast<std::size_t>(fy) * kWidth;
    // Scene shift (ox, oy) is frame shift (oy, -ox).
    expandWall(wall_.data() + static_cast<std::size_t>(fy + ox + kMargin) * static_cast<std::size_t>(wallWidth_) +
                   static_cast<std::size_t>(kMargin - oy),
               row, kWidth, wallTint_);

    if (hand && fy >= shadowBox.y0 && fy < shadowBox.y1) {
      // Between the grid rows, then 4 pixels a cell between its columns; only cells with shadow.
      const int j = fy / 4 - gy0, l = fy % 4;
      const std::uint16_t* g0 = grid.data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(gw);
      const std::uint16_t* g1 = g0 + gw;
      int from = gw, to = 0;
      for (int i = 0; i < gw; ++i) {
        const int a = g0[i] * (4 - l) + g1[i] * l;
        column[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(a);
        if (a) from = std::min(from, i), to = i + 1;
      }
      from = std::max(0, from - 1);
      to = std::min(to, gw - 1);
      for (int i = from; i < to; ++i) {
        const int left = column[static_cast<std::size_t>(i)], step = column[static_cast<std::size_t>(i) + 1] - left;
        std::uint16_t* k = keep.data() + 4 * i;
        for (int q = 0; q < 4; ++q) k[q] = static_cast<std::uint16_t>(256 - (((left * 4 + step * q + 8) >> 4) * 80 >> 8));
      }
      const int x0 = std::max(shadowBox.x0, 4 * (gx0 + from)), x1 = std::min(shadowBox.x1, 4 * (gx0 + to));
      if (x0 < x1) kernels::Darken(row + x0, keep.data() + (x0 - 4 * gx0), x1 - x0);
    }

    if (hand && fy >= handBox.y0 && fy < handBox.y1) {
      // Four taps inside the texels, with room for the 16.16 steps' rounding.
      const double xr = hm.X(0, fy), yr = hm.Y(0, fy);
      int rowFrom = handBox.x0, rowTo = handBox.x1;
      Narrow(xr, hm.xdx, 0.01, hand_.width - 1.01, rowFrom, rowTo);
      Narrow(yr, hm.ydx, 0.01, hand_.height - 1.01, rowFrom, rowTo);
      // In runs of 64 pixels: the sprite rows a run crosses say which columns can be covered.
      for (int run = rowFrom; run < rowTo; run += 64) {
        int from = run, to = std::min(run + 64, rowTo);
        if (from >= to) continue;
        const double ya = yr + hm.ydx * from, yb = yr + hm.ydx * (to - 1);
        const int r0 = static_cast<int>(std::min(ya, yb)), r1 = std::min(hand_.height - 1, static_cast<int>(std::max(ya, yb)) + 1);
        int first = hand_.width, last = -1;
        for (int r = r0; r <= r1; ++r) {
          first = std::min(first, hand_.first[static_cast<std::size_t>(r)]);
          last = std::max(last, hand_.last[static_cast<std::size_t>(r)]);
        }
        if (first > last) continue;
        Narrow(xr, hm.xdx, first - 1.0, last + 1.0, from, to);
        composite(row + from, to - from, hand_.texels.data(), hand_.width, Fixed(xr + hm.xdx * from),
                  Fixed(yr + hm.ydx * from), hdx, hdy);
      }
    }

    const std::uint32_t seed = Hash(static_cast<std::uint32_t>(frameNumber * 2654435761u) ^ static_cast<std::uint32_t>(fy) * 40503u);
    const std::size_t luma = seed & kNoiseMask, chroma = ((seed >> 16) & kNoiseMask) * kChromaStepInverse & kNoiseMask;
    addNoise(row, kWidth, gain, lumaNoise_.data() + luma, chromaNoise_.data() + chroma);
    // The luminance while the row is in the cache (libyuv's "ABGR" is R, G, B, A in memory).
    libyuv::ABGRToJ400(reinterpret_cast<const std::uint8_t*>(row), kWidth * 4,
                       out.luma.data() + static_cast<std::size_t>(fy) * kWidth, kWidth, kWidth, 1);
  }
  out.opaque = true;  // every row's alpha is set by the noise
}

}  // namespace camera
