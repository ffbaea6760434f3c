/*
 * Fit computes the scale and offset of the centred picture, and ToFramebuffer inverts that
 * mapping.
 */
#include "platform/sdl/letterbox.h"

#include <algorithm>

namespace sdl {

Letterbox Letterbox::Fit(int fbW, int fbH, int outW, int outH) {
  Letterbox l;
  if (fbW <= 0 || fbH <= 0 || outW <= 0 || outH <= 0) return l;
  // The smaller ratio fits both axes: 1280x720 in 1920x1200 takes min(1.5, 1.67) = 1.5, giving
  // 1920x1080 with bars of 60 above and below.
  l.scale = std::min(static_cast<float>(outW) / static_cast<float>(fbW),
                     static_cast<float>(outH) / static_cast<float>(fbH));
  l.width = static_cast<float>(fbW) * l.scale;
  l.height = static_cast<float>(fbH) * l.scale;
  l.x = (static_cast<float>(outW) - l.width) / 2;
  l.y = (static_cast<float>(outH) - l.height) / 2;
  return l;
}

bool Letterbox::ToFramebuffer(host::Vector2 output, int fbW, int fbH, host::Vector2& fb) const {
  if (scale <= 0) return false;
  const float fx = (output.x - x) / scale, fy = (output.y - y) / scale;
  const float w = static_cast<float>(fbW), h = static_cast<float>(fbH);
  fb = {std::clamp(fx, 0.0f, w), std::clamp(fy, 0.0f, h)};
  // The test uses the unclamped values, because a clamped point would always look inside at the
  // left and top edges.
  return fx >= 0 && fy >= 0 && fx < w && fy < h;
}

}  // namespace sdl
