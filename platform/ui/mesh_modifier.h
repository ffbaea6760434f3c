#pragma once
#include "platform/host/component.h"
#include "platform/ui/mesh.h"

namespace ui {

class Graphic;

// Base of components that change an element's mesh (a vertex-colour gradient, for one). The
// element's Graphic calls ModifyMesh with the freshly built mesh every time it rebuilds it, whether
// or not the modifier is enabled: a modifier checks IsActiveAndEnabled() itself and leaves the
// mesh alone when it is off. Enabling or disabling a modifier asks for a rebuild; a modifier
// whose own settings change calls SetGraphicDirty(). Subclasses that override OnEnable or
// OnDisable call these versions too.
class MeshModifier : public host::Behaviour {
 public:
  virtual void ModifyMesh(Mesh& mesh) = 0;

  void OnEnable() override { SetGraphicDirty(); }
  void OnDisable() override { SetGraphicDirty(); }

 protected:
  MeshModifier() = default;
  MeshModifier(const MeshModifier&) = default;
  // Asks the element's Graphic on the same object for a rebuild.
  void SetGraphicDirty();
};

}  // namespace ui
