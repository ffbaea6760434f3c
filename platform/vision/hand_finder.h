#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Finds a hand held up in a picture by classic image analysis at a reduced resolution: skin
// against its background by a threshold on redness chosen from the picture's own histogram,
// the largest connected part, its distance transform (the palm's centre is where the largest
// circle fits, its radius that circle's), the palm and forearm kept by an opening as wide as a
// little over half the palm, and the fingers as what the opening takes away. The hand's
// direction runs along the palm and forearm, towards the fingers.
namespace vision {

struct Point {
  float x = 0, y = 0;
};

struct FingerFit {
  Point base, tip;
};

struct HandFit {
  bool found = false;
  Point palm;
  float palmRadius = 0;
  float directionDeg = 0;          // from the picture's up, clockwise, wrist to fingers
  std::vector<FingerFit> fingers;  // from the left of the hand's direction to its right
  int thumb = -1;                  // the index in fingers that stands apart as the thumb, or -1
  // The hand's outline at the working resolution: how surely each cell is skin of the hand,
  // 0..255, soft at the edge (from its redness), 0 away from it; cell (x, y) covers the
  // picture's pixels from (x, y) times `scale`.
  struct Outline {
    int width = 0, height = 0, scale = 1;
    std::vector<std::uint8_t> inside;
  } outline;
};

// A picture: RGBA bytes, top row first, `stride` bytes a row.
struct RgbaView {
  const std::uint8_t* pixels = nullptr;
  int width = 0, height = 0;
  std::size_t stride = 0;
};

class HandFinder {
 public:
  // The working resolution's width at most.
  static constexpr int kWorkWidth = 160;

  // In the picture's pixels. A picture without a usable hand (no skin-coloured part that stands
  // out, too small or too big, or fewer than two fingers) gives found = false.
  HandFit Find(const RgbaView& picture);

 private:
  // Scratch kept between calls, so a steady use allocates nothing.
  std::vector<std::uint8_t> redness_, mask_, opened_;
  std::vector<int> label_, stack_;
  std::vector<std::uint16_t> distance_, toCore_, pad_;
  std::vector<std::uint32_t> sumRb_, sumG_;
};

}  // namespace vision
