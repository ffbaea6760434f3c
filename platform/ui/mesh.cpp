/*
 * Appends axis-aligned quads to a triangle list that many elements' corners can share.
 */
#include "platform/ui/mesh.h"

namespace ui {

void Mesh::AddQuad(const host::Rect& r, host::Color32 color, const host::Rect& uv) {
  // Taken before the pushes, so with four vertices already present the indices become 4, 5, 6, 6,
  // 7, 4.
  const auto base = static_cast<std::uint32_t>(vertices.size());
  vertices.push_back({{r.x, r.y, 0}, color, {uv.x, uv.y}});
  vertices.push_back({{r.x, r.YMax(), 0}, color, {uv.x, uv.YMax()}});
  vertices.push_back({{r.XMax(), r.YMax(), 0}, color, {uv.XMax(), uv.YMax()}});
  vertices.push_back({{r.XMax(), r.y, 0}, color, {uv.XMax(), uv.y}});
  for (std::uint32_t i : {0u, 1u, 2u, 2u, 3u, 0u}) indices.push_back(base + i);
}

}  // namespace ui
