#pragma once
#include <cstdint>
#include <memory>

#include "platform/host/component.h"
#include "platform/host/math_types.h"
#include "platform/ui/mesh.h"

namespace ui {

class Canvas;
class RectTransform;
class Texture;

// A user-interface element that has a colour and may catch pointer hits. It is drawn as a mesh
// in its own local space (see RectTransform), built by PopulateMesh and then passed through
// every MeshModifier on the same object. The plain Graphic draws its rectangle in its colour.
class Graphic : public host::Behaviour {
  HOST_COMPONENT(Graphic, host::Behaviour)

  host::Color Color() const { return color_; }
  void Color(host::Color c) { color_ = c; }
  bool RaycastTarget() const { return raycastTarget_; }
  void RaycastTarget(bool value) { raycastTarget_ = value; }

  // The element's rectangle (added to the object when it has none).
  RectTransform& rectTransform() const;
  // The outermost enabled canvas above the element, or nullptr when it is on none.
  Canvas* canvas() const;

  // The texture to sample with the mesh's uv; none means plain white (vertex colour only).
  virtual std::shared_ptr<const Texture> MainTexture() const { return nullptr; }

  // The mesh, rebuilt first when the rectangle, the colour or the content changed since the
  // last build, or SetVerticesDirty was called.
  const Mesh& GetMesh();
  // Counts rebuilds, so a renderer can cache what it made of the mesh.
  std::uint64_t MeshVersion() const { return meshVersion_; }
  void SetVerticesDirty() { dirty_ = true; }

  void OnEnable() override { SetVerticesDirty(); }

 protected:
  // Fills `mesh` (empty on entry) for the rectangle `rect` in local space.
  virtual void PopulateMesh(Mesh& mesh, const host::Rect& rect);
  // True when something the subclass draws changed without passing through SetVerticesDirty.
  virtual bool ContentOutdated() const { return false; }

 private:
  host::Color color_ = host::Color::White();
  bool raycastTarget_ = true;

  bool dirty_ = true;
  host::Rect builtRect_;
  host::Color builtColor_;
  std::uint64_t meshVersion_ = 0;
  Mesh mesh_;
};

}  // namespace ui
