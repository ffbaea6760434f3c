#include "platform/camera/builtin_scene.h"

#include "platform/camera/builtin_row_kernels.h"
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
constexpr std::size_t kChromaStep = 7;  // the colour noise walks the same values another way
// The sway's angle is drawn in steps this fine (radians): a step moves a fingertip about 4
// pixels, and every step is a pre-turned hand kept for the scene's life.
constexpr double kAngleStep = 0.25 * kPi / 180;
constexpr double kPivotSpriteX = (kPivotUnitX - kUnitX0) * kPixelsPerUnit;
constexpr double kPivotSpriteY = (kPivotUnitY - kUnitY0) * kPixelsPerUnit;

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
// (kernels::ExpandTinted).
float WallLevel(float x, float y) {
  const float blotch = ValueNoise(x, y, 90, 11) * 0.6f + ValueNoise(x, y, 23, 12) * 0.4f;
  const float threadsAcross = ValueNoise(0, y, 1.6f, 13) - 0.5f;  // one value per thread row
  const float threadsDown = ValueNoise(x, 0, 1.6f, 14) - 0.5f;
  const float slub = ValueNoise(x * 0.15f, y, 3.0f, 15) - 0.5f;   // uneven threads along a row
  float v = 0.86f + 0.05f * (blotch - 0.5f) + 0.035f * threadsAcross + 0.03f * threadsDown + 0.02f * slub;
  const float dx = x / kSceneWidth - 0.35f, dy = y / kSceneHeight - 0.30f;
  return v * (1.04f - 0.45f * (dx * dx + dy * dy));
}


// The wall in frame orientation (frame x runs down the scene, frame y runs from the scene's right
// edge to its left), with a margin on every side for the shake.
std::vector<std::uint8_t> MakeWall(const BuiltinLook& look, int width, int height) {
  const float levelScale = look.wallLevel / 0.86f;
  std::vector<std::uint8_t> wall(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int wy = 0; wy < height; ++wy)
    for (int wx = 0; wx < width; ++wx) {
      const float sx = static_cast<float>(kSceneWidth - 1 - (wy - kMargin));
      const float sy = static_cast<float>(wx - kMargin);
      wall[static_cast<std::size_t>(wy) * static_cast<std::size_t>(width) + static_cast<std::size_t>(wx)] =
          Byte(WallLevel(sx, sy) * levelScale * (1.0f + look.lightSlope * (0.5f - sx / kSceneWidth) * 2.0f));
    }
  return wall;
}

// Sensor noise, read from a different place on every row of every frame: luminance noise on
// every channel (roughly normal: a sum of three uniforms) and a third as much colour noise,
// plus on red and minus on blue. A kWidth longer than its period so a row never wraps.
std::vector<kernels::NoiseTexel> MakeNoise() {
  std::vector<std::int8_t> noise(kNoisePeriod);
  for (std::size_t i = 0; i < noise.size(); ++i) {
    const auto k = static_cast<std::uint32_t>(i) * 3u;
    const float g = (Unit(k) + Unit(k + 1) + Unit(k + 2) - 1.5f) * 2.0f;  // about -3..3, sd 1
    noise[i] = static_cast<std::int8_t>(std::lround(std::clamp(g * 3.2f, -12.0f, 12.0f)));
  }
  std::vector<kernels::NoiseTexel> texels(kNoisePeriod + BuiltinScene::kWidth);
  for (std::size_t i = 0; i < texels.size(); ++i) {
    const int n = noise[i & kNoiseMask], c = noise[(i * kChromaStep) & kNoiseMask] / 3;
    texels[i] = {static_cast<std::int8_t>(n + c), static_cast<std::int8_t>(n), static_cast<std::int8_t>(n - c), 127};
  }
  return texels;
}

// The hand upright: skin lit from the front (darker towards its edges), pinker nails, and the
// denser bones showing faintly darker through the flesh, so the scan effects have something to
// find. `coverage` gets each texel's alpha.
std::vector<std::uint32_t> PaintHand(const BuiltinLook& look, const HandShape& shape, std::vector<float>& coverage) {
  std::vector<std::uint32_t> hand(static_cast<std::size_t>(kSpriteWidth) * kSpriteHeight, 0);
  coverage.assign(hand.size(), 0);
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
      const float sceneX = kPivotSceneX + (ux - kPivotUnitX) * kPixelsPerUnit;
      shade *= 1.0f + look.lightSlope * (0.5f - sceneX / kSceneWidth) * 2.0f;
      const float r = (look.skin[0] + 0.04f * n) * shade * look.light[0];
      const float g = (look.skin[1] + 0.04f * n) * shade * look.light[1];
      const float b = (look.skin[2] + 0.06f * n) * shade * look.light[2];
      const std::size_t i = static_cast<std::size_t>(y) * kSpriteWidth + static_cast<std::size_t>(x);
      hand[i] = Pack(Byte(r * a), Byte(g * a), Byte(b * a), Byte(a));
      coverage[i] = a;
    }
  return hand;
}

// The box blur of radius 2 along one axis (clamped at the ends), from `in` into `out`.
void BoxBlur(const std::vector<float>& in, std::vector<float>& out, int width, int height, bool down) {
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      float s = 0;
      for (int k = -2; k <= 2; ++k) {
        const int sx = down ? x : std::clamp(x + k, 0, width - 1), sy = down ? std::clamp(y + k, 0, height - 1) : y;
        s += in[static_cast<std::size_t>(sy) * static_cast<std::size_t>(width) + static_cast<std::size_t>(sx)];
      }
      out[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = s / 5;
    }
}

// The hand's shadow: its coverage at a quarter of the size, blurred twice with a box.
BuiltinSprite MakeShadow(const std::vector<float>& coverage) {
  const int width = kSpriteWidth / kShadowStep + 8, height = kSpriteHeight / kShadowStep + 8;
  std::vector<float> small(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0), tmp(small.size());
  for (int y = 0; y < kSpriteHeight; ++y)
    for (int x = 0; x < kSpriteWidth; ++x)
      small[static_cast<std::size_t>(y / kShadowStep + 4) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x / kShadowStep + 4)] +=
          coverage[static_cast<std::size_t>(y) * kSpriteWidth + static_cast<std::size_t>(x)] / (kShadowStep * kShadowStep);
  for (int pass = 0; pass < 2; ++pass) {
    BoxBlur(small, tmp, width, height, false);
    BoxBlur(tmp, small, width, height, true);
  }
  std::vector<std::uint32_t> shadow(small.size());
  for (std::size_t i = 0; i < small.size(); ++i) {
    const std::uint8_t a = Byte(small[i]);
    shadow[i] = Pack(a, a, a, a);
  }
  return BuiltinSprite::Turn(shadow, width, height);
}

}  // namespace

BuiltinScene::BuiltinScene(const BuiltinLook& look) : look_(look) {
  // The light's colour falls on the wall's tint; its slope brightens one side of the scene.
  for (std::size_t c = 0; c < 3; ++c)
    wallTint_[c] = static_cast<std::uint16_t>(std::clamp(std::lround(look.wallTint[c] * look.light[c] * 256.0f), 0L, 256L));
  wallWidth_ = kWidth + 2 * kMargin;
  wallHeight_ = kHeight + 2 * kMargin;
  wall_ = MakeWall(look, wallWidth_, wallHeight_);
  noise_ = MakeNoise();
  if (!look.hand) return;
  std::vector<float> coverage;
  hand_ = BuiltinSprite::Turn(PaintHand(look, MakeHand(look, truth_), coverage), kSpriteWidth, kSpriteHeight);
  shadow_ = MakeShadow(coverage);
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

BuiltinScene::Sway BuiltinScene::SwayAt(double t) const {
  Sway w;
  // The phone's own unsteadiness moves everything by a few pixels.
  const double shakeX = 3.0 * std::sin(2 * kPi * t / 2.3) + 1.5 * std::sin(2 * kPi * t / 0.9 + 1.0);
  const double shakeY = 2.5 * std::sin(2 * kPi * t / 2.9 + 0.5) + 1.2 * std::sin(2 * kPi * t / 1.1);
  w.shakeX = static_cast<int>(std::lround(shakeX));
  w.shakeY = static_cast<int>(std::lround(shakeY));
  // Slow, uneven sway about the wrist and a little drift, the hand on whole pixels and its angle
  // in steps.
  const double angle = (3.2 * std::sin(2 * kPi * t / 3.7) + 1.1 * std::sin(2 * kPi * t / 1.9 + 0.7)) * kPi / 180;
  w.angleStep = static_cast<int>(std::lround((angle + look_.tiltDeg * kPi / 180) / kAngleStep));
  w.angle = w.angleStep * kAngleStep;
  w.pivotX = static_cast<int>(std::lround(kPivotSceneX + look_.shiftX + 12 * std::sin(2 * kPi * t / 4.4 + 0.4) + shakeX));
  w.pivotY = static_cast<int>(std::lround(kPivotSceneY + look_.shiftY + 7 * std::sin(2 * kPi * t / 3.1 + 2.0) + shakeY));
  // Exposure breathing.
  w.exposure = static_cast<int>(std::lround(2.5 * std::sin(2 * kPi * t * 0.7)));
  return w;
}

const TurnedHand& BuiltinScene::TurnedBy(int angleStep) const {
  std::lock_guard<std::mutex> lock(turnedMutex_);
  std::unique_ptr<const TurnedHand>& slot = turned_[angleStep];
  if (!slot) {
    // Drawn with the pivot at its classic place; a frame moves it by whole pixels.
    SpritePlacement hand{kPivotSpriteX, kPivotSpriteY, 1.0, kPivotSceneX, kPivotSceneY, angleStep * kAngleStep,
                         look_.size, kSceneWidth};
    // The shadow falls down and to the right on the wall behind, a little larger.
    SpritePlacement shadow = hand;
    shadow.unit = kShadowStep;
    shadow.px += 26;
    shadow.py += 30;
    shadow.angle *= 0.9;
    shadow.scale *= 1.03;
    slot = std::make_unique<const TurnedHand>(TurnedHand::Make(hand_, hand, shadow_, shadow));
  }
  return *slot;
}

void BuiltinScene::Render(double t, std::uint64_t frameNumber, Frame& out) const {
  out.Size(kWidth, kHeight);
  const Sway w = SwayAt(t);
  out.pose = PoseInFrame(w.pivotX, w.pivotY, w.angle, look_.size);
  RowContext row;
  row.hand = look_.hand ? &TurnedBy(w.angleStep) : nullptr;
  // Scene moves (x, y) are frame moves (y, -x).
  row.handX = w.pivotY - static_cast<int>(kPivotSceneY);
  row.handY = static_cast<int>(kPivotSceneX) - w.pivotX;
  row.wallX = kMargin - w.shakeY;
  row.wallY = kMargin + w.shakeX;
  row.exposure = w.exposure;
  row.frameSeed = static_cast<std::uint32_t>(frameNumber * 2654435761u);
  for (int fy = 0; fy < kHeight; ++fy) ComposeRow(row, fy, out);
  out.opaque = true;  // the noise table's alpha makes every pixel opaque
}

void BuiltinScene::ComposeRow(const RowContext& c, int fy, Frame& out) const {
  // Scratch kept by the thread: a steady stream allocates nothing.
  thread_local std::vector<std::uint8_t> level(kWidth);
  thread_local std::vector<std::uint32_t> colour(kWidth);
  static const kernels::ExpandTintedFn expand = kernels::ExpandTinted();
  static const kernels::ShadeLevelsFn shade = kernels::ShadeLevels();
  static const kernels::FinishRowFn finish = kernels::FinishRow();
  const std::uint8_t* wall = wall_.data() + static_cast<std::size_t>(fy + c.wallY) * static_cast<std::size_t>(wallWidth_) +
                             static_cast<std::size_t>(c.wallX);
  if (c.hand) wall = c.hand->ShadeRow(fy, c.handX, c.handY, wall, level.data(), kWidth, shade);
  expand(wall, colour.data(), kWidth, wallTint_);
  if (c.hand) c.hand->PasteRow(fy, c.handX, c.handY, colour.data(), kWidth);
  const std::uint32_t seed = Hash(c.frameSeed ^ static_cast<std::uint32_t>(fy) * 40503u);
  const std::size_t at = static_cast<std::size_t>(fy) * kWidth;
  finish(colour.data(), reinterpret_cast<std::uint32_t*>(out.pixels.data()) + at, out.luma.data() + at, kWidth,
         noise_.data() + (seed & kNoiseMask), c.exposure);
}

}  // namespace camera
