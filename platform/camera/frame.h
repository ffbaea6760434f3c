#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/camera/hand_pose.h"
#include "platform/host/math_types.h"

namespace camera {

// One picture from a camera: RGBA8 and its luminance, top row first, rows packed. The
// luminance is full-range BT.601 (0.299 R + 0.587 G + 0.114 B, 0..255), the weights of the
// grayscale effect, so a grey view can be drawn from it alone. The buffers keep their capacity
// from frame to frame, so a steady stream of one size allocates nothing.
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<host::Color32> pixels;
  std::vector<std::uint8_t> luma;
  std::uint64_t sequence = 0;  // counts the frames a producer delivered, from 1
  // Every alpha is 255: set by producers whose pictures are so by construction, so a renderer
  // need not look. Size() clears it.
  bool opaque = false;
  // The hand a synthetic camera drew into this picture (not present for real cameras).
  HandPose pose;

  void Size(int w, int h) {
    width = w;
    height = h;
    opaque = false;
    const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    pixels.resize(n);
    luma.resize(n);
  }
  std::uint8_t* Bytes() { return reinterpret_cast<std::uint8_t*>(pixels.data()); }
  const std::uint8_t* Bytes() const { return reinterpret_cast<const std::uint8_t*>(pixels.data()); }
};

// Works out `frame.luma` from its RGBA pixels (libyuv's SIMD rows).
void FillLuminance(Frame& frame);

}  // namespace camera
