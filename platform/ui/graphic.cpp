#include "platform/ui/graphic.h"

#include "platform/host/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/mesh_modifier.h"
#include "platform/ui/rect_transform.h"

HOST_METHODS(ui::Graphic)

namespace ui {

RectTransform& Graphic::rectTransform() const { return RectTransform::Of(sceneObject()); }

Canvas* Graphic::canvas() const { return rectTransform().RootCanvas(); }

void Graphic::PopulateMesh(Mesh& mesh, const host::Rect& rect) {
  mesh.AddQuad(rect, host::ToColor32(color_), {0, 0, 1, 1});
}

const Mesh& Graphic::GetMesh() {
  const host::Rect rect = rectTransform().LocalRect();
  if (!dirty_ && rect == builtRect_ && color_ == builtColor_ && !ContentOutdated()) return mesh_;
  dirty_ = false;
  builtRect_ = rect;
  builtColor_ = color_;
  mesh_.Clear();
  PopulateMesh(mesh_, rect);
  // A modifier may destroy components or objects; only live ones are called, and anything it
  // adds to the object is seen on the next rebuild.
  sceneObject().ForEachComponent<MeshModifier>([&](MeshModifier& m) { m.ModifyMesh(mesh_); });
  ++meshVersion_;
  return mesh_;
}

}  // namespace ui
