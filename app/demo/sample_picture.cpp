/*
 * Computes two pictures from arithmetic alone. The hand is a set of capsules, thick ones for flesh
 * and thin ones for bone; the distance from a pixel to the nearest of each kind decides how much
 * of that tone is mixed over the wall. The colour scene works straight from the pixel's position.
 * Both draw one noise value per pixel in row order, so the same size and seed repeat the same
 * picture.
 */
#include "app/demo/sample_picture.h"

#include <algorithm>
#include <cmath>
#include <vector>


namespace demo::sample {
namespace {

struct Capsule {  // a segment with a radius, in picture units (height = 1)
  float ax, ay, bx, by, r;
};

// Signed distance to the capsule's edge, negative inside. The point is projected onto the segment,
// the position is clamped to its ends, and the radius is taken off. For the palm (x 0.5, y 0.60 to
// 0.78, radius 0.17), the point (0.7, 0.7) gives 0.2 - 0.17 = 0.03, just outside.
float SegmentDistance(float px, float py, const Capsule& c) {
  const float dx = c.bx - c.ax, dy = c.by - c.ay;
  const float len2 = dx * dx + dy * dy;
  // A segment of no length would divide by zero; t = 0 makes it a plain circle.
  float t = len2 > 0 ? ((px - c.ax) * dx + (py - c.ay) * dy) / len2 : 0;
  t = std::clamp(t, 0.0f, 1.0f);
  const float qx = c.ax + dx * t - px, qy = c.ay + dy * t - py;
  return std::sqrt(qx * qx + qy * qy) - c.r;
}

// 1 inside, 0 outside, with an edge `soft` wide.
float Inside(float distance, float soft) { return std::clamp(0.5f - distance / soft, 0.0f, 1.0f); }

struct Hand {
  std::vector<Capsule> flesh, bones;
};

// Fingers point up; the wrist leaves through the bottom edge.
Hand MakeHand() {
  // Here y grows downwards, so fingertips have the smaller y. The wrist runs on to 1.10, past the
  // picture's bottom edge at 1.04, so its rounded end is not seen.
  Hand h;
  const float cx = 0.5f;
  h.flesh.push_back({cx, 0.60f, cx, 0.78f, 0.17f});          // palm
  h.flesh.push_back({cx, 0.80f, cx, 1.10f, 0.12f});          // wrist
  struct Finger { float baseX, baseY, tipX, tipY, r; int joints; };
  const Finger fingers[] = {{cx - 0.13f, 0.50f, cx - 0.19f, 0.27f, 0.040f, 3},
                            {cx - 0.045f, 0.46f, cx - 0.06f, 0.17f, 0.042f, 3},
                            {cx + 0.045f, 0.46f, cx + 0.06f, 0.20f, 0.041f, 3},
                            {cx + 0.13f, 0.50f, cx + 0.18f, 0.30f, 0.036f, 3},
                            {cx + 0.17f, 0.70f, cx + 0.32f, 0.52f, 0.045f, 2}};  // thumb
  for (const Finger& f : fingers) {
    // The flesh starts 0.08 below the finger's base so that it sinks into the palm and leaves no
    // notch.
    h.flesh.push_back({f.baseX, f.baseY + 0.08f, f.tipX, f.tipY, f.r});
    // Bones: a metacarpal in the palm, then the phalanges with gaps for the joints.
    const float mx = f.baseX * 0.35f + cx * 0.65f, my = 0.80f;
    h.bones.push_back({mx, my - 0.01f, f.baseX, f.baseY + 0.03f, f.r * 0.38f});
    float ax = f.baseX, ay = f.baseY;
    for (int j = 0; j < f.joints; ++j) {
      // The line from base to tip is cut into equal parts, one per joint: with three joints, t
      // runs 0 to 1/3, 1/3 to 2/3 and 2/3 to 1.
      const float t0 = static_cast<float>(j) / f.joints, t1 = static_cast<float>(j + 1) / f.joints;
      const float gap = 0.012f;
      const float bx0 = f.baseX + (f.tipX - f.baseX) * t0, by0 = f.baseY + (f.tipY - f.baseY) * t0;
      const float bx1 = f.baseX + (f.tipX - f.baseX) * t1, by1 = f.baseY + (f.tipY - f.baseY) * t1;
      const float len = std::hypot(bx1 - bx0, by1 - by0);
      const float ux = (bx1 - bx0) / len, uy = (by1 - by0) / len;
      ax = bx0 + ux * gap;
      ay = by0 + uy * gap;
      // The last bone stops a further 0.01 short of the fingertip. Radii shrink along the finger:
      // for one of 0.040 they are 0.016, 0.0144 and 0.0128.
      h.bones.push_back({ax, ay, bx1 - ux * (gap + (j + 1 == f.joints ? 0.01f : 0)),
                         by1 - uy * (gap + (j + 1 == f.joints ? 0.01f : 0)),
                         f.r * (0.40f - 0.04f * static_cast<float>(j))});
    }
  }
  h.bones.push_back({cx - 0.05f, 0.86f, cx - 0.055f, 1.10f, 0.030f});  // radius
  h.bones.push_back({cx + 0.05f, 0.87f, cx + 0.055f, 1.10f, 0.026f});  // ulna
  for (int i = 0; i < 4; ++i)                                          // carpals
    h.bones.push_back({cx - 0.06f + 0.04f * i, 0.815f, cx - 0.06f + 0.04f * i, 0.835f, 0.016f});
  return h;
}

// Clamping comes before the conversion because noise can push a value past either end, and the
// byte would wrap. For example, 0.5 becomes 128.
host::Color32 Grey(float v) {
  const auto q = static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  return {q, q, q, 255};
}

// Small deterministic noise, -0.5..0.5.
struct Noise {
  // Must not be zero: shifts and exclusive-ors of zero stay zero, and the noise would be constant.
  std::uint32_t state;
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state & 0xffff) / 65535.0f - 0.5f;
  }
};

}  // namespace

ui::Texture HandPhoto(int width, int height, std::uint32_t seed) {
  ui::Texture t(width, height, {0, 0, 0, 255});
  const Hand hand = MakeHand();
  host::Color32* px = t.Pixels().data();
  // Setting the lowest bit keeps the state nonzero even for seed 0; the unsigned product may wrap
  // freely.
  Noise noise{seed * 2654435761u | 1u};
  // Hand units: the hand spans about 0.27..0.87 across and 0.13..1.1 down (the wrist leaves
  // through the bottom edge). Fit it into the picture, centred across.
  const float unitsPerPixel = 1.0f / std::min(static_cast<float>(width) / 0.75f, static_cast<float>(height) / 1.0f);
  // The edge is 2.5 pixels wide at any size. At 600 x 1170 the width decides the scale, min(800,
  // 1170) = 800 pixels per unit, so this is 0.003125.
  const float soft = 2.5f * unitsPerPixel;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const float px_ = 0.57f + (static_cast<float>(x) + 0.5f - 0.5f * static_cast<float>(width)) * unitsPerPixel;
      // Measured up from the bottom row, which keeps the wrist at the lower edge; a taller picture
      // gains wall above the hand.
      const float py_ = 1.04f - (static_cast<float>(height) - static_cast<float>(y) - 0.5f) * unitsPerPixel;
      // The smallest distance over all capsules joins them into one shape without seams.
      float flesh = 1e9f, bone = 1e9f;
      for (const Capsule& c : hand.flesh) flesh = std::min(flesh, SegmentDistance(px_, py_, c));
      for (const Capsule& c : hand.bones) bone = std::min(bone, SegmentDistance(px_, py_, c));
      // A lit wall, brighter towards the top-left, darker in the corners.
      const float dx = px_ - 0.45f, dy = py_ - 0.40f;
      float v = 0.93f - 0.25f * (dx * dx + dy * dy);
      // Flesh is darker where it is thicker (towards the middle of each part).
      const float fleshCover = Inside(flesh, soft * 3);
      const float thickness = std::clamp(-flesh / 0.05f, 0.0f, 1.0f);
      // A blend towards the flesh tone by its coverage: fully covered, it is 0.50 at the rim and
      // 0.38 from a depth of 0.05 on.
      v += (0.50f - 0.12f * thickness - v) * fleshCover;
      // Multiplying by the flesh coverage as well keeps bone from showing outside the hand.
      v += (0.16f - v) * Inside(bone, soft) * fleshCover;
      v += noise.Next() * 0.03f;
      px[static_cast<std::size_t>(y) * width + x] = Grey(v);
    }
  }
  // The pixels were written through a plain pointer, so the change is announced once, after the
  // last one.
  t.MarkChanged();
  return t;
}

ui::Texture ColourScene(int width, int height, std::uint32_t seed) {
  ui::Texture t(width, height, {0, 0, 0, 255});
  host::Color32* px = t.Pixels().data();
  Noise noise{seed * 2246822519u | 1u};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const float u = static_cast<float>(x) / static_cast<float>(width);
      const float v = static_cast<float>(y) / static_cast<float>(height);
      float r = 0.2f + 0.6f * u, g = 0.3f + 0.5f * v, b = 0.5f + 0.4f * std::sin(6.0f * u + 3.0f * v);
      const float ddx = u - 0.6f, ddy = v - 0.5f;
      // 0.04 is 0.2 squared. The radius is in fractions of width and height, so the disc is round
      // only in a square picture.
      if (ddx * ddx + ddy * ddy < 0.04f) { r = 0.9f; g = 0.7f; b = 0.4f; }
      // One value serves all three channels, so the grain varies brightness and hardly shifts the
      // hue.
      const float n = noise.Next() * 0.06f;
      auto q = [n](float c) { return static_cast<std::uint8_t>(std::lround(std::clamp(c + n, 0.0f, 1.0f) * 255.0f)); };
      px[static_cast<std::size_t>(y) * width + x] = {q(r), q(g), q(b), 255};
    }
  t.MarkChanged();
  return t;
}

}  // namespace demo::sample
