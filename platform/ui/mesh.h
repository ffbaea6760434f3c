#pragma once
#include <cstdint>
#include <vector>

#include "platform/host/math_types.h"

namespace ui {

// One vertex of an element's mesh: position in the element's local space (origin at its pivot,
// canvas units), colour, and texture coordinate (v = 0 at the texture's bottom row).
struct UIVertex {
  host::Vector3 position;
  host::Color32 color{255, 255, 255, 255};
  host::Vector2 uv;
};

// Triangles over a vertex list. A quad is four vertices in the order lower-left, upper-left,
// upper-right, lower-right, and the triangles (0, 1, 2) and (2, 3, 0).
struct Mesh {
  std::vector<UIVertex> vertices;
  std::vector<std::uint32_t> indices;

  void Clear() {
    vertices.clear();
    indices.clear();
  }
  // Adds a quad over `rect` with texture window `uv` (x, y is the corner at the rect's
  // lower-left; a negative height reads the texture upside down).
  void AddQuad(const host::Rect& rect, host::Color32 color, const host::Rect& uv);
};

}  // namespace ui
