#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/camera/builtin_look.h"
#include "platform/camera/builtin_row_kernels.h"
#include "platform/camera/builtin_sprite.h"
#include "platform/camera/builtin_turned_hand.h"
#include "platform/camera/frame.h"

namespace camera {

// The built-in camera's picture: a hand held up in front of a pale fabric wall, swaying a little
// and casting a soft shadow, seen by a slightly unsteady phone with sensor noise. Delivered as
// a phone's back camera sends it: 1280 x 720 landscape, the scene's top along the frame's left
// edge, so the picture must be turned 90 degrees clockwise to be upright. Everything that does
// not move is drawn once, when the scene is made, and the hand with its shadow once for each
// step of its sway's angle (the first time a frame needs it); a frame is then made a row at a
// time: the wall's brightness with the shadow on it, tinted, the hand's texels copied over it at
// a whole-pixel place, and the noise and luminance in one last pass. The same time and frame
// number give the same picture. Each frame carries the pose of the hand it shows (Frame::pose), so a picture's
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
  // Where everything is at one moment: the shake and the hand's pivot on whole scene pixels,
  // the hand's angle in whole steps.
  struct Sway {
    int shakeX = 0, shakeY = 0;
    int angleStep = 0;
    double angle = 0;  // angleStep steps, in radians
    int pivotX = 0, pivotY = 0;
    int exposure = 0;  // added to every channel
  };
  // What every row of one frame shares.
  struct RowContext {
    const TurnedHand* hand = nullptr;
    int handX = 0, handY = 0;  // the turned hand's frame offset from where it was drawn
    int wallX = 0, wallY = 0;  // the frame's origin in the wall
    int exposure = 0;
    std::uint32_t frameSeed = 0;
  };
  Sway SwayAt(double seconds) const;
  // The hand turned by `angleStep` steps, made the first time a frame asks for it.
  const TurnedHand& TurnedBy(int angleStep) const;
  void ComposeRow(const RowContext& context, int fy, Frame& out) const;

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
  BuiltinSprite hand_;
  BuiltinSprite shadow_;  // the hand's coverage, blurred, at a quarter of the size
  std::vector<kernels::NoiseTexel> noise_;  // four bytes a pixel, read at a new place each row
  mutable std::mutex turnedMutex_;
  mutable std::map<int, std::unique_ptr<const TurnedHand>> turned_;
};

}  // namespace camera
