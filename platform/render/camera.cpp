/*
 * Finds the drawing camera and gathers the effects on its object, reusing one list per camera.
 */
#include "platform/render/camera.h"

#include "platform/host/host.h"
#include "platform/render/image_effect.h"

namespace render {

std::span<const ImageEffect* const> Camera::ActiveEffects() const {
  // Refills the storage behind the span returned last time, so callers must not keep that span.
  activeEffects_.clear();
  sceneObject().ForEachComponent<ImageEffect>([&](ImageEffect& e) {
    if (e.IsActiveAndEnabled()) activeEffects_.push_back(&e);
  });
  return activeEffects_;
}

Camera* Camera::Main() {
  Camera* found = nullptr;
  host::Host::Instance().FirstObject([&](const host::SceneObject& o) {
    if (!o.ActiveInHierarchy()) return false;
    o.ForEachComponent<Camera>([&](Camera& c) {
      // A disabled camera leaves found null, so a later object can still supply one.
      if (c.Enabled()) found = &c;
      return !found;
    });
    return found != nullptr;
  });
  return found;
}

}  // namespace render
