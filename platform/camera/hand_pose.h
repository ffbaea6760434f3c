#pragma once
#include <array>

namespace camera {

// Where a synthetic camera drew its hand, in frame pixels (x right, y down), so a picture's
// analysis can be scored against it. Direction is degrees from the frame's up, clockwise, of
// the hand's axis from the wrist towards the fingers.
struct HandPose {
  struct Point {
    float x = 0, y = 0;
  };
  struct Finger {
    Point base, tip;
    bool visible = false;  // false: folded into the palm
  };
  bool present = false;
  Point palm;
  float palmRadius = 0;
  float directionDeg = 0;
  float length = 0;  // wrist to the longest fingertip
  std::array<Finger, 5> fingers{};  // thumb, index, middle, ring, little
};

}  // namespace camera
