/*
 * Recolours a mesh in two passes: the first finds the lowest and highest vertex, the second blends
 * each vertex by its relative height. SetColors marks the graphic dirty so that new colours reach
 * the mesh.
 */
#include "app/screens/gradient.h"

#include <algorithm>
#include <cmath>

void Gradient::SetColors(host::Color32 top, host::Color32 bottom) {
  topColor = top;
  bottomColor = bottom;
  SetGraphicDirty();
}

host::Color32 Gradient::Blend(host::Color32 a, host::Color32 b, float t) {
  // Clamping lets NaN through, and converting NaN to a byte is undefined, so it is turned into 0
  // first.
  t = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
  auto mix = [t](std::uint8_t x, std::uint8_t y) {
    // The difference is taken as int and may be negative: 200 to 100 at 0.5 gives 150, and 0 to
    // 255 at 0.5 gives 127.
    return static_cast<std::uint8_t>(static_cast<float>(x) + static_cast<float>(y - x) * t);
  };
  return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
}

void Gradient::ModifyMesh(ui::Mesh& mesh) {
  if (!IsActiveAndEnabled() || mesh.vertices.empty()) return;
  float lowest = mesh.vertices.front().position.y;
  float highest = lowest;
  for (std::size_t i = 1; i < mesh.vertices.size(); ++i) {
    const float y = mesh.vertices[i].position.y;
    if (y > highest)
      highest = y;
    else if (y < lowest)
      lowest = y;
  }
  const float height = highest - lowest;
  for (ui::UIVertex& v : mesh.vertices) {
    // A flat element has no height to spread over: it takes the bottom colour.
    const float t = height > 0 ? (v.position.y - lowest) / height : 0.0f;
    v.color = Blend(bottomColor, topColor, t);
  }
}
