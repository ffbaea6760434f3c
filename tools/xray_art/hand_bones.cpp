#include "tools/xray_art/hand_bones.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace xray_art {
namespace {

constexpr float kPi = 3.14159265358979f;

// The natural hand in palm radii: v across (towards the thumb), u along (towards the fingers),
// from the palm's centre.
struct Local {
  float v, u;
};
constexpr Local kBase[5] = {{0.94f, -0.12f}, {0.75f, 1.06f}, {0.26f, 1.29f}, {-0.25f, 1.29f}, {-0.74f, 1.06f}};
constexpr Local kTip[5] = {{2.20f, 1.18f}, {1.18f, 2.47f}, {0.32f, 3.18f}, {-0.38f, 3.35f}, {-1.26f, 2.59f}};
constexpr float kFingerRadius[5] = {0.26f, 0.21f, 0.24f, 0.24f, 0.22f};  // the flesh's, in palm radii

struct Frame2 {
  float ux, uy, vx, vy;  // picture directions of u and v
  HandBones::Point At(HandBones::Point o, float r, Local l) const {
    return {o.x + r * (l.u * ux + l.v * vx), o.y + r * (l.u * uy + l.v * vy)};
  }
};

Frame2 Axes(float directionDeg, bool thumbOnRight) {
  const float a = directionDeg * kPi / 180;
  const float ux = std::sin(a), uy = -std::cos(a);
  const float side = thumbOnRight ? 1.0f : -1.0f;
  return {ux, uy, -uy * side, ux * side};  // v: u turned a quarter clockwise, towards the thumb
}

struct Capsule {
  float ax, ay, bx, by, r;
};

float Smooth(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

}  // namespace

float HandBones::NaturalAngle(int slot, bool thumbOnRight) {
  const Local t = kTip[slot];
  return std::atan2(t.v, t.u) * 180 / kPi * (thumbOnRight ? 1.0f : -1.0f);
}

HandBones::Finger HandBones::NaturalFinger(int slot, float turnDeg, float scale) const {
  const Frame2 f = Axes(directionDeg, thumbOnRight);
  const Point base = f.At(palm, palmRadius, kBase[slot]), tip = f.At(palm, palmRadius, kTip[slot]);
  const float a = turnDeg * kPi / 180, c = std::cos(a), s = std::sin(a);
  auto turn = [&](Point p) {
    const float x = p.x - palm.x, y = p.y - palm.y;
    return Point{palm.x + x * c - y * s, palm.y + x * s + y * c};
  };
  const Point b = turn(base), t = turn(tip);
  return {b, {b.x + (t.x - b.x) * scale, b.y + (t.y - b.y) * scale}};
}

HandBones HandBones::Natural(Point palm, float palmRadius, float directionDeg, bool thumbOnRight) {
  HandBones h;
  h.palm = palm;
  h.palmRadius = palmRadius;
  h.directionDeg = directionDeg;
  h.thumbOnRight = thumbOnRight;
  for (int i = 0; i < 5; ++i) h.fingers[static_cast<std::size_t>(i)] = h.NaturalFinger(i);
  return h;
}

void DrawHandBones(const HandBones& hand, Picture& into) {
  const float r = hand.palmRadius;
  if (r <= 0 || into.width <= 0 || into.height <= 0) return;
  const Frame2 axes = Axes(hand.directionDeg, hand.thumbOnRight);
  auto at = [&](Local l) { return axes.At(hand.palm, r, l); };
  std::vector<Capsule> bones;
  auto add = [&](HandBones::Point a, HandBones::Point b, float radius) { bones.push_back({a.x, a.y, b.x, b.y, radius}); };

  for (int i = 0; i < 5; ++i) {
    const HandBones::Finger& f = hand.fingers[static_cast<std::size_t>(i)];
    const float dx = f.tip.x - f.base.x, dy = f.tip.y - f.base.y, len = std::hypot(dx, dy);
    if (len < 1e-3f) continue;
    const float ux = dx / len, uy = dy / len;
    // The metacarpal from the carpals to the knuckle; the thumb's starts lower and wider.
    const Local root = i == 0 ? Local{0.42f, -0.78f} : Local{kBase[i].v * 0.45f, -0.62f};
    const HandBones::Point knuckle{f.base.x - ux * 0.06f * r, f.base.y - uy * 0.06f * r};
    add(at(root), knuckle, (i == 0 ? 0.085f : 0.068f) * r);
    // The phalanges end short of the flesh's tip; shorter towards it, with gaps at the joints.
    const int joints = i == 0 ? 2 : 3;
    const float end = len - kFingerRadius[i] * r * 0.9f;
    const float parts[3] = {0.45f, 0.31f, 0.24f};
    const float thumbParts[2] = {0.56f, 0.44f};
    float t = 0.05f * r;
    for (int j = 0; j < joints; ++j) {
      const float share = joints == 2 ? thumbParts[j] : parts[j];
      const float piece = share * (end - 0.05f * r);
      const float gap = 0.07f * r;
      const float radius = (0.075f - 0.012f * static_cast<float>(j)) * r * (i == 0 ? 1.15f : 1.0f);
      add({f.base.x + ux * (t + gap * 0.5f), f.base.y + uy * (t + gap * 0.5f)},
           {f.base.x + ux * (t + piece - gap * 0.5f), f.base.y + uy * (t + piece - gap * 0.5f)}, radius);
      t += piece;
    }
  }
  // The carpals, two rows of small rounded bones, then the radius (thumb side) and the ulna,
  // leaving through the wrist.
  for (int k = 0; k < 8; ++k) {
    const float v = -0.36f + 0.24f * static_cast<float>(k % 4) + (k < 4 ? 0.0f : 0.05f);
    const float u = k < 4 ? -0.72f : -0.92f;
    const HandBones::Point c = at({v, u});
    add(c, {c.x + axes.vx * 0.035f * r, c.y + axes.vy * 0.035f * r}, 0.085f * r);
  }
  add(at({0.28f, -1.14f}), at({0.32f, -4.5f}), 0.13f * r);
  add(at({-0.28f, -1.16f}), at({-0.31f, -4.5f}), 0.11f * r);

  // Each bone's box visits its pixels once: the nearest bone's distance a pixel.
  const int w = into.width, h = into.height;
  const float glowReach = 0.45f * r;
  std::vector<float> distance(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 1e9f);
  int x0 = w, y0 = h, x1 = 0, y1 = 0;  // the region touched
  for (const Capsule& c : bones) {
    const float reach = c.r + glowReach + 1;
    const int bx0 = std::max(0, static_cast<int>(std::floor(std::min(c.ax, c.bx) - reach)));
    const int by0 = std::max(0, static_cast<int>(std::floor(std::min(c.ay, c.by) - reach)));
    const int bx1 = std::min(w, static_cast<int>(std::ceil(std::max(c.ax, c.bx) + reach)));
    const int by1 = std::min(h, static_cast<int>(std::ceil(std::max(c.ay, c.by) + reach)));
    if (bx0 >= bx1 || by0 >= by1) continue;
    x0 = std::min(x0, bx0), y0 = std::min(y0, by0), x1 = std::max(x1, bx1), y1 = std::max(y1, by1);
    const float dx = c.bx - c.ax, dy = c.by - c.ay, len2 = std::max(dx * dx + dy * dy, 1e-6f);
    for (int y = by0; y < by1; ++y) {
      float* row = distance.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
      const float py = static_cast<float>(y) + 0.5f;
      for (int x = bx0; x < bx1; ++x) {
        const float px = static_cast<float>(x) + 0.5f;
        const float t = std::clamp(((px - c.ax) * dx + (py - c.ay) * dy) / len2, 0.0f, 1.0f);
        const float qx = c.ax + dx * t - px, qy = c.ay + dy * t - py;
        row[x] = std::min(row[x], std::sqrt(qx * qx + qy * qy) - c.r);
      }
    }
  }
  // Bone: dense (dark), denser at its rim; the glow fades over glowReach outside it. Straight
  // alpha over what is there, as the overlay pictures.
  const float aa = 0.9f, rim = std::max(1.5f, 0.035f * r);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const float d = distance[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
      if (d > glowReach) continue;
      const float inside = 1 - Smooth(-aa, aa, d);
      const float edge = 1 - Smooth(0, rim, -d);
      // The dense outer wall darkest, the marrow inside it lighter.
      const float bone = inside * (0.80f + 0.20f * edge);
      const float glow = (1 - inside) * 0.45f * (1 - Smooth(0, glowReach, d));
      const float alpha = std::clamp(bone + glow, 0.0f, 1.0f);
      if (alpha <= 0) continue;
      const float grey = (bone * (18 + 46 * (1 - edge)) + glow * 75) / alpha;
      std::uint8_t* out = &into.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4];
      // Over whatever the picture holds already (straight alpha).
      const float under = out[3] / 255.0f, a = alpha + under * (1 - alpha);
      const float g = a > 0 ? (grey * alpha + out[0] * under * (1 - alpha)) / a : 0;
      out[0] = out[1] = out[2] = static_cast<std::uint8_t>(std::clamp(g, 0.0f, 255.0f) + 0.5f);
      out[3] = static_cast<std::uint8_t>(std::clamp(a * 255, 0.0f, 255.0f) + 0.5f);
    }
}

}  // namespace xray_art
