#pragma once
#include <span>
#include <vector>

#include "platform/host/component.h"
#include "platform/host/math_types.h"

namespace render {

class ImageEffect;

// Marks the scene's camera object. It clears the framebuffer to its background colour and
// carries the full-screen image effects as further components of its object.
class Camera : public host::Behaviour {
  HOST_COMPONENT_NO_METHODS(Camera, host::Behaviour)

  host::Color backgroundColor{0, 0, 0, 1};

  // The effects that apply this frame: enabled, on an active object, in component order. The
  // list is the camera's own and holds until the next call.
  std::span<const ImageEffect* const> ActiveEffects() const;

  // The camera that draws: the first active and enabled one in creation order, or null.
  static Camera* Main();

 private:
  mutable std::vector<const ImageEffect*> activeEffects_;
};

}  // namespace render
