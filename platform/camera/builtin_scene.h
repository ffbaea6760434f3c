#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/camera/frame.h"

namespace camera {

// The built-in camera's picture: a hand held up in front of a pale fabric wall, swaying a little
// and casting a soft shadow, seen by a slightly unsteady phone with sensor noise. Delivered as
// a phone's back camera sends it: 1280 x 720 landscape, the scene's top along the frame's left
// edge, so the picture must be turned 90 degrees clockwise to be upright. Everything that does
// not move is drawn once, when the scene is made; a frame is then a copy of the wall, the
// shadow and the hand drawn through one affine map each, and the noise. The same time and frame
// number give the same picture.
class BuiltinScene {
 public:
  static constexpr int kWidth = 1280, kHeight = 720;  // the frame as delivered
  static constexpr int kRotation = 90;

  BuiltinScene();
  // Made once per process and shared (making it takes a moment).
  static std::shared_ptr<const BuiltinScene> Shared();

  // The picture at `seconds` of scene time; `frameNumber` seeds the noise.
  void Render(double seconds, std::uint64_t frameNumber, Frame& out) const;

 private:
  struct Sprite {
    int width = 0, height = 0;
    std::vector<std::uint32_t> texels;  // premultiplied R, G, B, A bytes
  };
  struct Pose {
    double angle, scale, dx, dy;
  };
  static Pose PoseAt(double seconds);

  // The wall in frame orientation with a margin for the shake.
  int wallWidth_ = 0, wallHeight_ = 0;
  std::vector<std::uint32_t> wall_;
  Sprite hand_;
  Sprite shadow_;  // the hand's coverage, blurred, at a quarter of the size
  std::vector<std::int8_t> noise_;
};

}  // namespace camera
