#pragma once
#include "platform/host/math_types.h"

namespace sdl {

// Where a framebuffer shows inside the window's output: scaled to fit, keeping its aspect,
// centred, with bars on the other axis. Output and framebuffer positions are pixels, x right,
// y down.
struct Letterbox {
  float x = 0, y = 0, width = 0, height = 0;
  float scale = 1;  // output pixels per framebuffer pixel

  static Letterbox Fit(int framebufferWidth, int framebufferHeight, int outputWidth, int outputHeight);
  // False when the point is in the bars (the framebuffer position is clamped to its edge then).
  bool ToFramebuffer(host::Vector2 output, int framebufferWidth, int framebufferHeight,
                     host::Vector2& framebuffer) const;
  host::Vector2 ToOutput(host::Vector2 framebuffer) const {
    return {x + framebuffer.x * scale, y + framebuffer.y * scale};
  }
};

}  // namespace sdl
