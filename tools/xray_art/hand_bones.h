#pragma once
#include <array>

#include "tools/xray_art/xray_art.h"

// The Hand item's X-ray laid along a hand in a picture: radius and ulna, carpals, metacarpals
// and phalanges drawn from where the palm and the fingers are, with the glow of the item's
// pictures. Positions are in the picture's pixels (x right, y down).
namespace xray_art {

struct HandBones {
  struct Point {
    float x = 0, y = 0;
  };
  struct Finger {
    Point base, tip;  // where it leaves the palm, and the flesh's far end
  };
  Point palm;
  float palmRadius = 0;
  float directionDeg = 0;  // wrist to fingers, from the picture's up, clockwise
  bool thumbOnRight = true;  // seen along the direction
  std::array<Finger, 5> fingers{};  // thumb, index, middle, ring, little

  // A hand of this palm and direction with every finger in its natural place.
  static HandBones Natural(Point palm, float palmRadius, float directionDeg, bool thumbOnRight);
  // The natural finger `slot` (0 thumb ... 4 little) of this hand's palm and direction, turned
  // `turnDeg` clockwise about the palm and `scale` times as long.
  Finger NaturalFinger(int slot, float turnDeg = 0, float scale = 1) const;
  // The natural fingers' directions, degrees clockwise of the hand's, thumb first.
  static float NaturalAngle(int slot, bool thumbOnRight);
};

// Draws the bones into `into` (straight alpha, as OverlayPicture): dense bone dark, a soft dark
// glow around it, laid over what the picture holds; the pixels away from them are left alone.
void DrawHandBones(const HandBones& hand, Picture& into);

// Soft tissue where `coverage` (0..255 a cell, `cells` wide and tall, each `cellSize` pixels of
// `into` across) says the hand is: a light grey, so that the bones stand out of it on any skin.
void DrawTissue(const std::uint8_t* coverage, int cellsWide, int cellsHigh, float cellSize, Picture& into);

}  // namespace xray_art
