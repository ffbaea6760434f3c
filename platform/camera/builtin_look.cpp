#include "platform/camera/builtin_look.h"

namespace camera {
namespace {

// A small deterministic stream of numbers from the seed.
class Draws {
 public:
  explicit Draws(std::uint32_t seed) : state_(seed * 0x9e3779b9u + 0x7f4a7c15u) {}
  std::uint32_t Next() {
    std::uint32_t x = state_ += 0x6d2b79f5u;
    x = (x ^ (x >> 15)) * (x | 1u);
    x ^= x + (x ^ (x >> 7)) * (x | 61u);
    return x ^ (x >> 14);
  }
  float Between(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(Next() & 0xffffff) / 16777215.0f; }
  std::size_t Pick(std::size_t n) { return Next() % n; }

 private:
  std::uint32_t state_;
};

}  // namespace

BuiltinLook BuiltinLook::FromSeed(std::uint32_t seed) {
  BuiltinLook look;
  if (seed == 0) return look;
  Draws d(seed);
  // Pale to deep skin; walls of linen, grey plaster, pale blue, sage and a dark paint.
  static constexpr std::array<std::array<float, 3>, 5> kSkins{
      {{0.80f, 0.58f, 0.47f}, {0.86f, 0.66f, 0.56f}, {0.70f, 0.48f, 0.35f}, {0.58f, 0.39f, 0.27f}, {0.42f, 0.27f, 0.19f}}};
  struct Wall {
    std::array<float, 3> tint;
    float level;
  };
  static constexpr std::array<Wall, 5> kWalls{{{{253 / 256.0f, 247 / 256.0f, 236 / 256.0f}, 0.86f},
                                               {{0.95f, 0.96f, 0.97f}, 0.72f},
                                               {{0.84f, 0.91f, 1.00f}, 0.80f},
                                               {{0.86f, 0.95f, 0.84f}, 0.74f},
                                               {{0.92f, 0.92f, 0.95f}, 0.38f}}};
  static constexpr std::array<std::array<float, 3>, 4> kLights{
      {{1, 1, 1}, {1.04f, 0.98f, 0.88f}, {0.92f, 0.97f, 1.04f}, {0.80f, 0.80f, 0.80f}}};
  look.hand = ShowsHand(seed);
  look.skin = kSkins[d.Pick(kSkins.size())];
  const Wall& wall = kWalls[d.Pick(kWalls.size())];
  look.wallTint = wall.tint;
  look.wallLevel = wall.level;
  look.light = kLights[d.Pick(kLights.size())];
  look.lightSlope = d.Between(-0.15f, 0.15f);
  // Kept inside the frame: the thumb stands near its upper edge, so the lean is mostly the
  // other way.
  look.tiltDeg = d.Between(-18, 8);
  look.size = d.Between(0.85f, 1.05f);
  look.shiftX = d.Between(-60, 0);
  look.shiftY = d.Between(-50, 30);
  // Mostly spread apart, sometimes closer together: the thumb and index finger stand on the
  // right of the upright hand, so apart is clockwise for them and the other way for the rest.
  const float spreadRange[5] = {14, 10, 6, 8, 12};
  for (std::size_t i = 0; i < 5; ++i) {
    look.spreadDeg[i] = d.Between(-spreadRange[i] * 0.25f, spreadRange[i]) * (i < 2 ? 1.0f : -1.0f);
    look.length[i] = d.Between(0.9f, 1.06f);
  }
  if (d.Pick(4) == 0) look.folded[1 + d.Pick(4)] = true;  // one finger bent into the palm
  return look;
}

}  // namespace camera
