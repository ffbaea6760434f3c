#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/camera/builtin_look.h"
#include "platform/camera/frame.h"

namespace camera {

// The built-in camera's picture: a hand held up in front of a pale fabric wall, swaying a little
// and casting a soft shadow, seen by a slightly unsteady phone with sensor noise. Delivered as
// a phone's back camera sends it: 1280 x 720 landscape, the scene's top along the frame's left
// edge, so the picture must be turned 90 degrees clockwise to be upright. Everything that does
// not move is drawn once, when the scene is made; a frame is then made a row at a time: a copy of
// the wall, the shadow (sampled on a grid of 4 x 4 pixels, it is soft), the hand drawn through
// one affine map only where it can be, and the noise. The same time and frame number give the
// same picture. Each frame carries the pose of the hand it shows (Frame::pose), so a picture's
// analysis can be scored; BuiltinLook says which hand, skin, wall and light.
class BuiltinScene {
 public:
  static constexpr int kWidth = 1280, kHeight = 720;  // the frame as delivered
  static constexpr int kRotation = 90;

  explicit BuiltinScene(const BuiltinLook& look = {});
  // Made once per process and look seed, and shared (making one takes a moment).
  static std::shared_ptr<const BuiltinScene> Shared(std::uint32_t lookSeed = 0);

  // The picture and its luminance at `seconds` of scene time; `frameNumber` seeds the noise.
  void Render(double seconds, std::uint64_t frameNumber, Frame& out) const;

 private:
  // A picture turned the way the frame is laid out (its rows run along the frame's rows),
  // premultiplied R, G, B, A bytes, inside a transparent border of kPad texels, with the first
  // and last non-transparent column of every row so a frame row visits only what it can hit.
  struct Sprite {
    static constexpr int kPad = 2;
    int width = 0, height = 0;  // border included
    int uprightWidth = 0;       // the picture's width before it was turned
    std::vector<std::uint32_t> texels;
    std::vector<int> first, last;  // per row; first > last on an empty row
  };
  struct Pose {
    double angle, scale, dx, dy;
  };
  static Pose PoseAt(double seconds);
  static Sprite Turn(const std::vector<std::uint32_t>& upright, int width, int height);

  // The truth in hand units (x right, y down, the wrist at the pivot).
  struct Point {
    float x, y;
  };
  struct Truth {
    Point palm, wrist;
    float palmRadius = 0;
    Point base[5], tip[5];
    bool visible[5] = {};
  };
  HandPose PoseInFrame(double px, double py, double angle, double scale) const;

  BuiltinLook look_;
  Truth truth_{};
  std::array<std::uint16_t, 3> wallTint_{};
  // The wall's brightness in frame orientation with a margin for the shake (a byte a pixel: a
  // quarter of the bytes to read each frame).
  int wallWidth_ = 0, wallHeight_ = 0;
  std::vector<std::uint8_t> wall_;
  Sprite hand_;
  Sprite shadow_;  // the hand's coverage, blurred, at a quarter of the size
  // Sensor noise, one byte a pixel, laid out so that a row reads a run of each table: luminance
  // noise, and the colour noise (a third of it) that steps 7 entries at a time through the
  // same values. Each is a kWidth longer than its period so a run never wraps.
  std::vector<std::int8_t> lumaNoise_, chromaNoise_;
};

}  // namespace camera
