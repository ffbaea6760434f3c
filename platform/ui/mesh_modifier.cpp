/*
 * Forwards a modifier's rebuild request to its object's Graphic, if there is one.
 */
#include "platform/ui/mesh_modifier.h"

#include "platform/host/scene_object.h"
#include "platform/ui/graphic.h"

namespace ui {

void MeshModifier::SetGraphicDirty() {
  if (auto* g = sceneObject().GetComponent<Graphic>()) g->SetVerticesDirty();
}

}  // namespace ui
