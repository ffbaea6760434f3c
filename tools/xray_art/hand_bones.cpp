#include "tools/xray_art/hand_bones.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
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

  // The region the bones and their glow can touch, and in it the nearest bone's distance a
  // pixel; each bone visits only the pixels of each row within its reach (a capsule is convex,
  // so they are one run).
  const int w = into.width, h = into.height;
  const float glowReach = 0.45f * r;
  float fx0 = 1e9f, fy0 = 1e9f, fx1 = -1e9f, fy1 = -1e9f;
  for (const Capsule& c : bones) {
    const float reach = c.r + glowReach + 1;
    fx0 = std::min(fx0, std::min(c.ax, c.bx) - reach), fx1 = std::max(fx1, std::max(c.ax, c.bx) + reach);
    fy0 = std::min(fy0, std::min(c.ay, c.by) - reach), fy1 = std::max(fy1, std::max(c.ay, c.by) + reach);
  }
  const int x0 = std::max(0, static_cast<int>(std::floor(fx0))), x1 = std::min(w, static_cast<int>(std::ceil(fx1)));
  const int y0 = std::max(0, static_cast<int>(std::floor(fy0))), y1 = std::min(h, static_cast<int>(std::ceil(fy1)));
  if (x0 >= x1 || y0 >= y1) return;
  const int rw = (x1 - x0 + 3) / 4 * 4 + 4;  // rows padded so four pixels a step never pass their end
  std::vector<float> distance(static_cast<std::size_t>(rw) * static_cast<std::size_t>(y1 - y0), 1e9f);
  for (const Capsule& c : bones) {
    const float reach = c.r + glowReach + 1;
    const float dx = c.bx - c.ax, dy = c.by - c.ay, len2 = std::max(dx * dx + dy * dy, 1e-6f), len = std::sqrt(len2);
    const float ux = dx / len, uy = dy / len;
    const int by0 = std::max(y0, static_cast<int>(std::floor(std::min(c.ay, c.by) - reach)));
    const int by1 = std::min(y1, static_cast<int>(std::ceil(std::max(c.ay, c.by) + reach)));
    for (int y = by0; y < by1; ++y) {
      const float py = static_cast<float>(y) + 0.5f;
      // The row's run: the union of the end discs' runs and the band's.
      float lo = 1e9f, hi = -1e9f;
      for (const float ex : {c.ax, c.bx}) {
        const float ey = ex == c.ax ? c.ay : c.by, k = reach * reach - (py - ey) * (py - ey);
        if (k > 0) lo = std::min(lo, ex - std::sqrt(k)), hi = std::max(hi, ex + std::sqrt(k));
      }
      // Band: 0 <= (p - a).u <= len and |(p - a) x u| <= reach, each linear in x.
      float blo = -1e9f, bhi = 1e9f;
      auto slab = [&](float coefficient, float offset, float from, float to) {  // from <= coefficient x + offset <= to
        if (std::fabs(coefficient) < 1e-6f) {
          if (offset < from || offset > to) blo = 1e9f, bhi = -1e9f;
          return;
        }
        float a = (from - offset) / coefficient, b = (to - offset) / coefficient;
        if (a > b) std::swap(a, b);
        blo = std::max(blo, a), bhi = std::min(bhi, b);
      };
      slab(ux, (py - c.ay) * uy - c.ax * ux, 0, len);
      slab(-uy, (py - c.ay) * ux + c.ax * uy, -reach, reach);
      if (blo <= bhi) lo = std::min(lo, blo), hi = std::max(hi, bhi);
      const int rx0 = std::max(x0, static_cast<int>(std::floor(lo - 0.5f))), rx1 = std::min(x1, static_cast<int>(std::ceil(hi + 0.5f)));
      float* row = distance.data() + static_cast<std::size_t>(y - y0) * static_cast<std::size_t>(rw);
      // Four pixels a step (SSE2, on every x86-64); a step past the run only lowers the
      // distances of padding or of pixels to their true value.
      const __m128 vdx = _mm_set1_ps(dx), vdy = _mm_set1_ps(dy), inv = _mm_set1_ps(1 / len2);
      const __m128 ax = _mm_set1_ps(c.ax), ay = _mm_set1_ps(c.ay), vr = _mm_set1_ps(c.r);
      const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1), vpy = _mm_set1_ps(py);
      const __m128 rel = _mm_sub_ps(vpy, ay), crossY = _mm_mul_ps(rel, vdy);
      for (int x = rx0; x < rx1; x += 4) {
        const __m128 px = _mm_add_ps(_mm_set1_ps(static_cast<float>(x) + 0.5f), _mm_setr_ps(0, 1, 2, 3));
        const __m128 along = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(px, ax), vdx), crossY);
        const __m128 t = _mm_min_ps(one, _mm_max_ps(zero, _mm_mul_ps(along, inv)));
        const __m128 qx = _mm_sub_ps(_mm_add_ps(ax, _mm_mul_ps(vdx, t)), px);
        const __m128 qy = _mm_sub_ps(_mm_mul_ps(vdy, t), rel);
        const __m128 d = _mm_sub_ps(_mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(qx, qx), _mm_mul_ps(qy, qy))), vr);
        float* cell = row + (x - x0);
        _mm_storeu_ps(cell, _mm_min_ps(_mm_loadu_ps(cell), d));
      }
    }
  }
  // Bone: dense (dark), denser at its rim; the glow fades over glowReach outside it. Straight
  // alpha over what is there, as the overlay pictures.
  const float aa = 0.9f, rim = std::max(1.5f, 0.035f * r);
  // The look depends on the distance alone: a table of it in eighths of a pixel, from the
  // middle of the thickest bone out to the glow's reach.
  constexpr float kSteps = 8;
  const float deepest = 0.2f * r + 2;
  std::vector<std::uint32_t> look(static_cast<std::size_t>((deepest + glowReach) * kSteps) + 2);
  for (std::size_t k = 0; k < look.size(); ++k) {
    const float d = static_cast<float>(k) / kSteps - deepest;
    const float inside = 1 - Smooth(-aa, aa, d);
    const float edge = 1 - Smooth(0, rim, -d);
    // The dense outer wall darkest, the marrow inside it lighter.
    const float bone = inside * (0.80f + 0.20f * edge);
    const float glow = (1 - inside) * 0.45f * (1 - Smooth(0, glowReach, d));
    const float alpha = std::clamp(bone + glow, 0.0f, 1.0f);
    const float grey = alpha > 0 ? (bone * (18 + 46 * (1 - edge)) + glow * 75) / alpha : 0;
    const auto g = static_cast<std::uint32_t>(std::clamp(grey, 0.0f, 255.0f) + 0.5f);
    const auto al = static_cast<std::uint32_t>(alpha * 255 + 0.5f);
    look[k] = g | g << 8 | g << 16 | al << 24;
  }
  const float last = static_cast<float>(look.size() - 1);
  for (int y = y0; y < y1; ++y) {
    const float* row = distance.data() + static_cast<std::size_t>(y - y0) * static_cast<std::size_t>(rw);
    std::uint8_t* out = &into.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x0)) * 4];
    for (int x = 0; x < x1 - x0; ++x) {
      const float d = row[x];
      if (d >= glowReach) continue;
      const std::uint32_t v = look[static_cast<std::size_t>(std::clamp((d + deepest) * kSteps + 0.5f, 0.0f, last))];
      std::uint8_t* o = out + static_cast<std::size_t>(x) * 4;
      const std::uint32_t top = v >> 24, under = o[3];
      if (under == 0 || top == 255) {
        std::memcpy(o, &v, 4);
        continue;
      }
      // Straight alpha over what is there (the tissue).
      const std::uint32_t rest = under * (255 - top), a = top * 255 + rest;  // both in 255ths squared
      if (a == 0) continue;
      const std::uint32_t g = ((v & 255) * top * 255 + o[0] * rest + a / 2) / a;
      o[0] = o[1] = o[2] = static_cast<std::uint8_t>(g);
      o[3] = static_cast<std::uint8_t>((a + 127) / 255);
    }
  }
}

void DrawTissue(const std::uint8_t* coverage, int cellsWide, int cellsHigh, float cellSize, Picture& into) {
  if (!coverage || cellsWide < 2 || cellsHigh < 2 || cellSize <= 0) return;
  // Only the rows and columns around covered cells.
  int i0 = cellsWide, i1 = -1, j0 = cellsHigh, j1 = -1;
  for (int j = 0; j < cellsHigh; ++j)
    for (int i = 0; i < cellsWide; ++i)
      if (coverage[static_cast<std::size_t>(j) * static_cast<std::size_t>(cellsWide) + static_cast<std::size_t>(i)])
        i0 = std::min(i0, i), i1 = std::max(i1, i), j0 = std::min(j0, j), j1 = std::max(j1, j);
  if (i1 < 0) return;
  const int xa = std::max(0, static_cast<int>(static_cast<float>(i0 - 1) * cellSize));
  const int xb = std::min(into.width, static_cast<int>(static_cast<float>(i1 + 2) * cellSize) + 1);
  const int ya = std::max(0, static_cast<int>(static_cast<float>(j0 - 1) * cellSize));
  const int yb = std::min(into.height, static_cast<int>(static_cast<float>(j1 + 2) * cellSize) + 1);
  // Bilinear between the cells' centres, so the outline is smooth at any scale; each column's
  // cell and weight worked out once.
  std::vector<int> column(static_cast<std::size_t>(xb - xa)), weight(column.size());  // weights in 256ths
  for (int x = xa; x < xb; ++x) {
    const float cx = std::clamp((static_cast<float>(x) + 0.5f) / cellSize - 0.5f, 0.0f, static_cast<float>(cellsWide - 1) - 1e-3f);
    column[static_cast<std::size_t>(x - xa)] = static_cast<int>(cx);
    weight[static_cast<std::size_t>(x - xa)] = static_cast<int>((cx - std::floor(cx)) * 256);
  }
  // Alpha from coverage (0..255): a soft edge about the half-covered line, full tissue (60 %)
  // a little inside it.
  std::uint8_t alphaOf[256];
  for (int c = 0; c < 256; ++c)
    alphaOf[c] = static_cast<std::uint8_t>(0.6f * std::clamp((static_cast<float>(c) / 255.0f - 0.3f) / 0.4f, 0.0f, 1.0f) * 255 + 0.5f);
  for (int y = ya; y < yb; ++y) {
    const float cy = std::clamp((static_cast<float>(y) + 0.5f) / cellSize - 0.5f, 0.0f, static_cast<float>(cellsHigh - 1) - 1e-3f);
    const int j = static_cast<int>(cy);
    const int fy = static_cast<int>((cy - static_cast<float>(j)) * 256);
    const std::uint8_t* r0 = coverage + static_cast<std::size_t>(j) * static_cast<std::size_t>(cellsWide);
    const std::uint8_t* r1 = r0 + cellsWide;
    std::uint8_t* row = &into.rgba[static_cast<std::size_t>(y) * static_cast<std::size_t>(into.width) * 4];
    for (int x = xa; x < xb; ++x) {
      const int i = column[static_cast<std::size_t>(x - xa)];
      if ((r0[i] | r0[i + 1] | r1[i] | r1[i + 1]) == 0) continue;
      const int fx = weight[static_cast<std::size_t>(x - xa)];
      const int top = r0[i] * 256 + (r0[i + 1] - r0[i]) * fx, bottom = r1[i] * 256 + (r1[i + 1] - r1[i]) * fx;
      const int c = (top * 256 + (bottom - top) * fy) >> 16;
      const std::uint8_t a = alphaOf[std::clamp(c, 0, 255)];
      if (!a) continue;
      const std::uint32_t v = 170u | 170u << 8 | 170u << 16 | static_cast<std::uint32_t>(a) << 24;
      std::memcpy(row + static_cast<std::size_t>(x) * 4, &v, 4);
    }
  }
}

}  // namespace xray_art
