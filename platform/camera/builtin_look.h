#pragma once
#include <array>
#include <cstdint>

namespace camera {

// What the built-in camera shows: the hand's pose (lean, size, place, each finger's spread,
// length and whether it is folded), the skin, the wall behind and the light. Seed 0 is the
// classic look; other seeds pick among skin tones, walls, lights and poses, and every seed
// that leaves 15 over a multiple of 16 shows the wall with no hand at all.
struct BuiltinLook {
  bool hand = true;
  float tiltDeg = 0;             // the hand's lean, clockwise, before its sway
  float size = 1;                // times the classic hand's size
  float shiftX = 0, shiftY = 0;  // the wrist's place, upright scene pixels from the classic one
  std::array<float, 5> spreadDeg{};  // each finger's turn about its base (thumb first), clockwise
  std::array<float, 5> length{1, 1, 1, 1, 1};
  std::array<bool, 5> folded{};
  std::array<float, 3> skin{0.80f, 0.58f, 0.47f};  // linear-ish R, G, B of the lit skin
  std::array<float, 3> wallTint{253 / 256.0f, 247 / 256.0f, 236 / 256.0f};
  float wallLevel = 0.86f;                     // the wall's brightness
  std::array<float, 3> light{1, 1, 1};         // the light's colour, on skin and wall alike
  float lightSlope = 0;                        // brighter to the left (+) or the right (-)

  static BuiltinLook FromSeed(std::uint32_t seed);
  static bool ShowsHand(std::uint32_t seed) { return seed == 0 || seed % 16 != 15; }
};

}  // namespace camera
