/*
 * Pictures are computed pixel by pixel from formulas, not loaded. Each item is a set of functions
 * returning a signed distance, negative inside a shape, and shapes are joined by taking the
 * smallest distance. Draw maps each pixel to a point in a centred unit square and hands it to a
 * callback. The callback has Sample turn the item's distances into soft and bone densities, then
 * turns those into colour and alpha. The shape tables are constant, so a picture depends only on
 * its item and size.
 */
#include "tools/xray_art/xray_art.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace xray_art {
namespace {

// Shapes in picture units (0..1 across the shorter side, y down), each a signed distance.
struct V {
  float x, y;
};
float Len(float x, float y) { return std::sqrt(x * x + y * y); }

// Clamping the projection h to 0..1 makes points past an end measure to that end, which gives
// round caps. The 1e-9 keeps the division finite when a and b coincide.
float Capsule(V p, V a, V b, float r) {
  const float bax = b.x - a.x, bay = b.y - a.y, pax = p.x - a.x, pay = p.y - a.y;
  const float h = std::clamp((pax * bax + pay * bay) / (bax * bax + bay * bay + 1e-9f), 0.0f, 1.0f);
  return Len(pax - bax * h, pay - bay * h) - r;
}
// The sign is exact, but the distance is only approximate when rx and ry differ. The lowest value
// is -min(rx, ry), at the centre, so adding more than that leaves no inside.
float Ellipse(V p, V c, float rx, float ry) {
  const float k = Len((p.x - c.x) / rx, (p.y - c.y) / ry);
  return (k - 1) * std::min(rx, ry);
}
// hx and hy are outer half sizes with the rounding included: r is taken off first and given back
// at the end, so it must not exceed either.
float Box(V p, V c, float hx, float hy, float r) {
  const float qx = std::fabs(p.x - c.x) - hx + r, qy = std::fabs(p.y - c.y) - hy + r;
  return Len(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

// One item: soft tissue (faint), bone (bright, brighter at its edge), and holes cut from both.
struct Item {
  std::function<float(V)> soft;
  std::function<float(V)> bone;
  // Sample accepts an empty hole, but it calls soft and bone unconditionally, and an empty
  // std::function throws when called.
  std::function<float(V)> hole;
};

float Min(std::initializer_list<float> v) { return *std::min_element(v.begin(), v.end()); }

// A finger of `n` bones from `base` along `dir` (unit), bone lengths shrinking.
float Finger(V p, V base, V dir, float len, int n, float r) {
  float d = 1e9f;
  V a = base;
  float l = len;
  for (int i = 0; i < n; ++i) {
    const V b{a.x + dir.x * l, a.y + dir.y * l};
    // Both ends are drawn in by 0.012 so that the round caps pinch the outline at each joint. The
    // next bone still starts from the untrimmed end b.
    d = std::min(d, Capsule(p, {a.x + dir.x * 0.012f, a.y + dir.y * 0.012f}, {b.x - dir.x * 0.012f, b.y - dir.y * 0.012f}, r));
    a = b;
    l *= 0.72f;
    r *= 0.88f;
  }
  return d;
}

// Zero degrees points up the picture, which is negative y, and positive angles lean right: 90
// gives about (1, 0).
V Dir(float degrees) {
  const float a = degrees * 3.14159265f / 180;
  return {std::sin(a), -std::cos(a)};
}

Item Hand() {
  struct F {
    V base;
    float angle, len;
    int n;
  };
  static const F fingers[] = {{{0.36f, 0.50f}, -42, 0.13f, 3},  // thumb from its metacarpal
                              {{0.42f, 0.36f}, -10, 0.12f, 3},
                              {{0.50f, 0.34f}, -2, 0.13f, 3},
                              {{0.58f, 0.36f}, 6, 0.12f, 3},
                              {{0.65f, 0.40f}, 16, 0.10f, 3}};
  Item it;
  it.soft = [](V p) {
    float d = Box(p, {0.52f, 0.55f}, 0.15f, 0.13f, 0.07f);
    for (const F& f : fingers) {
      // Repeats Finger's shrink factor of 0.72 over three bones: a len of 0.12 gives 0.12 *
      // 2.2384, about 0.269. Changing the factor in one place alone would part flesh from bone.
      const float total = f.len * (1 + 0.72f + 0.72f * 0.72f);
      const V tip{f.base.x + Dir(f.angle).x * total, f.base.y + Dir(f.angle).y * total};
      d = std::min(d, Capsule(p, f.base, tip, 0.042f));
    }
    d = std::min(d, Capsule(p, {0.52f, 0.66f}, {0.52f, 1.05f}, 0.12f));  // wrist
    return d;
  };
  it.bone = [](V p) {
    float d = 1e9f;
    static const V meta[] = {{0.40f, 0.62f}, {0.45f, 0.62f}, {0.51f, 0.62f}, {0.57f, 0.62f}, {0.62f, 0.63f}};
    for (int i = 0; i < 5; ++i) {
      const F& f = fingers[i];
      d = std::min(d, Capsule(p, meta[i], {f.base.x, f.base.y + 0.01f}, i == 0 ? 0.017f : 0.015f));
      d = std::min(d, Finger(p, f.base, Dir(f.angle), f.len * 0.95f, i == 0 ? 2 : 3, 0.015f));
    }
    for (int i = 0; i < 6; ++i)  // carpals
      d = std::min(d, Ellipse(p, {0.43f + 0.035f * static_cast<float>(i % 3) + (i < 3 ? 0.0f : 0.02f),
                                  0.67f + (i < 3 ? 0.0f : 0.035f)},
                              0.018f, 0.015f));
    d = std::min(d, Capsule(p, {0.47f, 0.76f}, {0.46f, 1.05f}, 0.026f));  // ulna
    d = std::min(d, Capsule(p, {0.58f, 0.76f}, {0.59f, 1.05f}, 0.032f));  // radius
    return d;
  };
  return it;
}

Item Foot() {
  // Seen from above, toes up: five toes, the metatarsals fanning from the midfoot, the heel.
  struct Toe {
    float x, tipY, width;
    int bones;
  };
  static const Toe toes[] = {{0.35f, 0.10f, 0.05f, 2}, {0.45f, 0.12f, 0.036f, 3}, {0.535f, 0.15f, 0.034f, 3},
                             {0.615f, 0.19f, 0.032f, 3}, {0.69f, 0.24f, 0.03f, 3}};
  Item it;
  it.soft = [](V p) {
    float d = Min({Capsule(p, {0.51f, 0.45f}, {0.49f, 0.84f}, 0.14f), Ellipse(p, {0.52f, 0.38f}, 0.24f, 0.11f)});
    for (const Toe& t : toes) d = std::min(d, Capsule(p, {t.x, 0.38f}, {t.x, t.tipY + t.width}, t.width + 0.012f));
    return d;
  };
  it.bone = [](V p) {
    float d = 1e9f;
    for (int i = 0; i < 5; ++i) {
      const Toe& t = toes[i];
      const V base{0.44f + 0.032f * static_cast<float>(i), 0.6f};
      const V ball{t.x, 0.4f - 0.01f * static_cast<float>(i)};
      d = std::min(d, Capsule(p, {base.x, base.y - 0.01f}, {ball.x, ball.y + 0.012f}, i == 0 ? 0.022f : 0.014f));
      // Divides by roughly the sum of Finger's shrinking lengths, 1.72 for two bones and 2.24 for
      // three, so the toe ends near tipY. The first toe spans 0.4 - 0.1 = 0.3, giving a first bone
      // of about 0.176.
      const float len = (ball.y - t.tipY) / (t.bones == 2 ? 1.7f : 2.2f);
      d = std::min(d, Finger(p, {ball.x, ball.y - 0.006f}, {0, -1}, len, t.bones, i == 0 ? 0.021f : 0.013f));
    }
    for (int i = 0; i < 5; ++i)  // the small bones of the midfoot
      d = std::min(d, Ellipse(p, {0.45f + 0.027f * static_cast<float>(i), 0.64f + (i % 2) * 0.02f}, 0.017f, 0.02f));
    d = std::min(d, Ellipse(p, {0.5f, 0.71f}, 0.055f, 0.045f));   // talus
    d = std::min(d, Ellipse(p, {0.495f, 0.81f}, 0.07f, 0.075f));  // heel
    return d;
  };
  // The offset shrinks the hole: the ellipse is -0.035 at its centre, so adding 0.025 leaves a
  // core about 0.01 in half width.
  it.hole = [](V p) { return Ellipse(p, {0.495f, 0.81f}, 0.035f, 0.04f) + 0.025f; };
  return it;
}

Item Skull() {
  Item it;
  it.soft = [](V p) { return Min({Ellipse(p, {0.5f, 0.45f}, 0.33f, 0.36f), Ellipse(p, {0.5f, 0.78f}, 0.2f, 0.13f)}); };
  it.bone = [](V p) {
    // The absolute distance less a thickness keeps only a band around the outline. At the
    // ellipse's centre -0.29 becomes 0.268, so the inside holds no shell bone.
    const float shell = std::fabs(Ellipse(p, {0.5f, 0.42f}, 0.29f, 0.31f)) - 0.022f;
    float face = Box(p, {0.5f, 0.62f}, 0.2f, 0.1f, 0.08f);
    float jaw = std::fabs(Ellipse(p, {0.5f, 0.74f}, 0.17f, 0.11f)) - 0.02f;
    // The larger of two distances is an intersection: only the part of the ring below y = 0.66
    // remains.
    jaw = std::max(jaw, 0.66f - p.y);
    float teeth = 1e9f;
    for (int i = 0; i < 8; ++i)
      teeth = std::min(teeth, Box(p, {0.385f + 0.033f * static_cast<float>(i), 0.735f}, 0.012f, 0.022f, 0.006f));
    return Min({shell, face, jaw, teeth});
  };
  it.hole = [](V p) {
    return Min({Ellipse(p, {0.4f, 0.55f}, 0.07f, 0.06f), Ellipse(p, {0.6f, 0.55f}, 0.07f, 0.06f),
                Capsule(p, {0.5f, 0.6f}, {0.5f, 0.66f}, 0.02f), Box(p, {0.5f, 0.705f}, 0.15f, 0.008f, 0.004f)});
  };
  return it;
}

Item Chest() {
  Item it;
  it.soft = [](V p) { return Box(p, {0.5f, 0.55f}, 0.34f, 0.42f, 0.18f); };
  it.bone = [](V p) {
    float d = 1e9f;
    for (int i = 0; i < 11; ++i) d = std::min(d, Box(p, {0.5f, 0.2f + 0.065f * static_cast<float>(i)}, 0.022f, 0.026f, 0.01f));
    for (int i = 0; i < 7; ++i) {
      const float y = 0.26f + 0.075f * static_cast<float>(i);
      const float w = 0.2f + 0.015f * static_cast<float>(std::min(i, 3));
      // s mirrors the rib about x = 0.5. The first rib on the right has w = 0.2 and passes through
      // (0.53, 0.26), (0.62, 0.225), (0.7, 0.28) and (0.65, 0.345).
      for (float s : {-1.0f, 1.0f}) {
        // A rib: out from the spine, down and around, three segments.
        const V a{0.5f + s * 0.03f, y}, b{0.5f + s * w * 0.6f, y - 0.035f}, c{0.5f + s * w, y + 0.02f},
            e{0.5f + s * w * 0.75f, y + 0.085f};
        d = Min({d, Capsule(p, a, b, 0.011f), Capsule(p, b, c, 0.011f), Capsule(p, c, e, 0.01f)});
      }
    }
    d = Min({d, Capsule(p, {0.47f, 0.17f}, {0.24f, 0.14f}, 0.014f), Capsule(p, {0.53f, 0.17f}, {0.76f, 0.14f}, 0.014f)});
    d = std::min(d, Capsule(p, {0.5f, 0.25f}, {0.5f, 0.5f}, 0.022f));  // sternum
    return d;
  };
  it.hole = [](V p) { return 1e9f + p.x; };
  return it;
}

Item Phone() {
  Item it;
  it.soft = [](V p) { return Box(p, {0.5f, 0.5f}, 0.22f, 0.43f, 0.06f); };
  it.bone = [](V p) {
    const float frame = std::fabs(Box(p, {0.5f, 0.5f}, 0.215f, 0.425f, 0.055f)) - 0.01f;
    const float battery = Box(p, {0.5f, 0.6f}, 0.16f, 0.21f, 0.02f);
    float chips = Box(p, {0.44f, 0.22f}, 0.06f, 0.05f, 0.008f);
    chips = Min({chips, Box(p, {0.6f, 0.2f}, 0.035f, 0.03f, 0.006f), Box(p, {0.58f, 0.3f}, 0.05f, 0.018f, 0.005f)});
    const float lens = Min({std::fabs(Len(p.x - 0.36f, p.y - 0.14f) - 0.03f) - 0.007f,
                            std::fabs(Len(p.x - 0.36f, p.y - 0.22f) - 0.03f) - 0.007f});
    const float port = Box(p, {0.5f, 0.9f}, 0.04f, 0.01f, 0.005f);
    return Min({frame, battery, chips, lens, port});
  };
  // Sample removes bone inside a hole, so the battery remains as a band about 0.042 wide at its
  // sides: 0.16 - (0.13 - 0.012).
  it.hole = [](V p) { return Box(p, {0.5f, 0.6f}, 0.13f, 0.18f, 0.01f) + 0.012f; };  // cells read lighter
  return it;
}

Item Bag() {
  Item it;
  it.soft = [](V p) {
    const float body = Box(p, {0.5f, 0.62f}, 0.38f, 0.26f, 0.06f);
    const float handle = std::fabs(Ellipse(p, {0.5f, 0.36f}, 0.18f, 0.14f)) - 0.025f;
    // Keeps the handle ring only above y = 0.38. The body starts at 0.36, so the two overlap by
    // 0.02 and no gap shows.
    return std::min(body, std::max(handle, p.y - 0.38f));
  };
  it.bone = [](V p) {
    const float keyRing = std::fabs(Len(p.x - 0.28f, p.y - 0.55f) - 0.04f) - 0.01f;
    const float key = Min({Capsule(p, {0.31f, 0.58f}, {0.4f, 0.7f}, 0.014f), Box(p, {0.385f, 0.665f}, 0.012f, 0.02f, 0.004f)});
    float coins = 1e9f;
    for (int i = 0; i < 3; ++i)
      coins = std::min(coins, Len(p.x - (0.3f + 0.06f * static_cast<float>(i)), p.y - 0.78f) - 0.028f);
    const float phone = std::fabs(Box(p, {0.55f, 0.63f}, 0.07f, 0.13f, 0.02f)) - 0.008f;
    const float battery = Box(p, {0.55f, 0.66f}, 0.045f, 0.06f, 0.01f);
    // The outline is taken after joining body and neck, so no wall is drawn where they overlap.
    const float bottle = std::fabs(Min({Box(p, {0.74f, 0.66f}, 0.055f, 0.15f, 0.04f), Box(p, {0.74f, 0.49f}, 0.02f, 0.04f, 0.005f)})) - 0.008f;
    const float zip = Box(p, {0.5f, 0.385f}, 0.35f, 0.006f, 0.003f);
    return Min({keyRing, key, coins, phone, battery, bottle, zip});
  };
  it.hole = [](V p) { return 1e9f + p.x; };
  return it;
}

// Matching is case-sensitive and an unknown name gives the bag, so a name added to ItemNames needs
// a branch here too.
Item ItemNamed(const std::string& name) {
  if (name == "Hand") return Hand();
  if (name == "Foot") return Foot();
  if (name == "Skull") return Skull();
  if (name == "Chest") return Chest();
  if (name == "Phone") return Phone();
  return Bag();
}

float Smooth(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// Density at a point: soft tissue 0.3, bone 0.75 rising to 1 at its edge (the dense outer layer).
struct Density {
  float soft, bone;
};

Density Sample(const Item& it, V p, float px) {
  const float aa = px * 1.2f;
  const float holeD = it.hole ? it.hole(p) : 1e9f;
  const float hole = 1 - Smooth(-aa, aa, holeD);
  // Flesh fades over three times the width of a bone edge, and a hole still leaves 40% of it.
  const float s = (1 - Smooth(-aa * 3, aa * 3, it.soft(p))) * (1 - 0.6f * hole);
  const float bd = it.bone(p);
  const float inside = 1 - Smooth(-aa, aa, bd);
  // Falls from 1 at the surface to 0 at a depth of 0.012. Fully covered bone is thus 0.85 at a
  // depth of 0.006 and 0.7 in its core.
  const float rim = 1 - Smooth(0, 0.012f, -bd);
  const float b = inside * (0.7f + 0.3f * rim) * (1 - hole);
  return {s, b};
}

struct Rgb {
  float r, g, b;
};
Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
constexpr Rgb kGround{5, 11, 20}, kDeep{11, 42, 69}, kCyan{53, 224, 255}, kBone{232, 246, 255};

// Luminance to the X-ray colour ramp.
Rgb Ramp(float v) {
  // The three pieces meet at 0.35 and 0.8, so the ramp has no steps. At v = 0.575 the middle piece
  // is halfway, giving about (32, 133, 162).
  v = std::clamp(v, 0.0f, 1.0f);
  if (v < 0.35f) return Mix(kGround, kDeep, v / 0.35f);
  if (v < 0.8f) return Mix(kDeep, kCyan, (v - 0.35f) / 0.45f);
  return Mix(kCyan, kBone, (v - 0.8f) / 0.2f);
}

// The clamp comes before the rounding, so the largest sum is 255.5, which truncates to 255 and
// cannot wrap.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

template <class F>
Picture Draw(int w, int h, F&& pixel) {
  Picture pic{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
  const float side = static_cast<float>(std::min(w, h));
  const float ox = (static_cast<float>(w) - side) / 2, oy = (static_cast<float>(h) - side) / 2;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Samples at pixel centres. At 420 by 320, side is 320 and ox is 50, so p.x runs from about
      // -0.155 to 1.155 and shapes may extend past 0..1.
      const V p{(static_cast<float>(x) + 0.5f - ox) / side, (static_cast<float>(y) + 0.5f - oy) / side};
      std::uint8_t* out = &pic.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
      pixel(p, 1 / side, static_cast<float>(x) / static_cast<float>(w), static_cast<float>(y) / static_cast<float>(h), out);
    }
  return pic;
}

}  // namespace

const std::vector<std::string>& ItemNames() {
  static const std::vector<std::string> names{"Hand", "Foot", "Skull", "Chest", "Phone", "Bag"};
  return names;
}

Picture CardPicture(const std::string& item, int width, int height) {
  const Item it = ItemNamed(item);
  return Draw(width, height, [&](V p, float px, float u, float v, std::uint8_t* out) {
    const Density d = Sample(it, p, px);
    // A faint vignette glow behind the subject.
    const float glow = 0.18f * (1 - std::clamp(Len(u - 0.5f, v - 0.5f) * 1.6f, 0.0f, 1.0f));
    const float lum = std::max(glow, 0.0f) + d.soft * 0.32f + d.bone * 0.75f;
    const Rgb c = Ramp(lum);
    out[0] = Byte(c.r);
    out[1] = Byte(c.g);
    out[2] = Byte(c.b);
    out[3] = 255;
  });
}

Picture OverlayPicture(const std::string& item, int width, int height) {
  const Item it = ItemNamed(item);
  return Draw(width, height, [&](V p, float px, float, float, std::uint8_t* out) {
    const Density d = Sample(it, p, px);
    // Dense is dark, as on the camera's grey picture: the X-ray effects turn it bright.
    const float alpha = std::clamp(d.soft * 0.55f + d.bone, 0.0f, 1.0f);
    // Dividing by alpha gives the straight colour. Full flesh alone has alpha 0.55 and grey 120;
    // adding bone of 0.7 clamps alpha to 1 and gives 66 + 14 = 80.
    const float grey = alpha > 0 ? (d.soft * 0.55f * 120 + d.bone * 20) / std::max(alpha, 1e-3f) : 0;
    out[0] = out[1] = out[2] = Byte(grey);
    out[3] = Byte(alpha * 255);
  });
}

Picture AppMark(int side) {
  const Item it = Hand();
  const float r = 0.22f;  // corner radius, a fraction of the side
  return Draw(side, side, [&](V p, float px, float, float, std::uint8_t* out) {
    const float edge = Box(p, {0.5f, 0.5f}, 0.5f, 0.5f, r);
    const float cover = 1 - Smooth(-px, px, edge);
    // A thin line just inside the edge: full where edge lies between -0.018 and -0.006, fading
    // over 2.5 pixels on either side.
    const float border = 1 - Smooth(0, px * 2.5f, std::fabs(edge + 0.012f) - 0.006f);
    const V q{(p.x - 0.5f) * 1.25f + 0.5f, (p.y - 0.5f) * 1.25f + 0.56f};  // the hand a little larger
    // q moves 1.25 units per unit of p, which draws the hand at 0.8 of its usual size; px is
    // scaled alike to keep the edge blur the same in pixels.
    const Density d = Sample(it, q, px * 1.25f);
    const float halo = 0.35f * (1 - std::clamp(Len(p.x - 0.5f, p.y - 0.48f) * 2.2f, 0.0f, 1.0f));
    const float lum = std::clamp(0.12f + halo + d.soft * 0.3f + d.bone * 0.72f, 0.0f, 1.0f);
    Rgb c = Ramp(lum);
    c = Mix(c, kCyan, border * 0.7f);
    out[0] = Byte(c.r);
    out[1] = Byte(c.g);
    out[2] = Byte(c.b);
    out[3] = Byte(cover * 255);
  });
}

}  // namespace xray_art
