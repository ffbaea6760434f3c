#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/host/math_types.h"

namespace camera {

// One picture from a camera: RGBA8, top row first, rows packed. The buffer keeps its capacity
// from frame to frame, so a steady stream of one size allocates nothing.
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<host::Color32> pixels;
  std::uint64_t sequence = 0;  // counts the frames a producer delivered, from 1

  void Size(int w, int h) {
    width = w;
    height = h;
    pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  }
  std::uint8_t* Bytes() { return reinterpret_cast<std::uint8_t*>(pixels.data()); }
  const std::uint8_t* Bytes() const { return reinterpret_cast<const std::uint8_t*>(pixels.data()); }
};

}  // namespace camera
