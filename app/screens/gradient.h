#pragma once
#include "platform/host/math_types.h"
#include "platform/ui/mesh_modifier.h"

// Colours an element's vertices from `bottomColor` at its lowest vertex to `topColor` at its
// highest, replacing the colour they had. When every vertex has the same height, all get
// `bottomColor`.
class Gradient : public ui::MeshModifier {
  HOST_COMPONENT_NO_METHODS(Gradient, ui::MeshModifier)

  Gradient() = default;

  host::Color32 topColor{255, 255, 255, 255};     // set in the scene
  host::Color32 bottomColor{255, 255, 255, 255};  // set in the scene

  // Sets both colours and asks the element to rebuild its mesh.
  void SetColors(host::Color32 top, host::Color32 bottom);

  void ModifyMesh(ui::Mesh& mesh) override;

  // The byte-wise blend from `a` (t = 0) to `b` (t = 1), t clamped to 0..1, each channel
  // truncated towards zero.
  static host::Color32 Blend(host::Color32 a, host::Color32 b, float t);
};
