#include "platform/render/camera.h"

#include "platform/host/host.h"
#include "platform/render/image_effect.h"

namespace render {

std::vector<const ImageEffect*> Camera::ActiveEffects() const {
  std::vector<const ImageEffect*> out;
  for (ImageEffect* e : sceneObject().GetComponents<ImageEffect>())
    if (e->IsActiveAndEnabled()) out.push_back(e);
  return out;
}

Camera* Camera::Main() {
  for (host::SceneObject* o : host::Host::Instance().Objects())
    if (o->IsAlive() && o->ActiveInHierarchy())
      for (Camera* c : o->GetComponents<Camera>())
        if (c->Enabled()) return c;
  return nullptr;
}

}  // namespace render
