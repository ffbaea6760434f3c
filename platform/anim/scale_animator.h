#pragma once
#include <vector>

#include "platform/anim/ease.h"
#include "platform/host/component.h"
#include "platform/host/math_types.h"

namespace host {
class SceneObject;
}

namespace anim {

// Animates the local scale of the scene object it sits on; ScaleTo adds it on first use. Each
// animation runs over a duration of scaled frame time, through an easing curve, after an
// optional delay; the target is absolute and the start is the scale the object has when the
// animation begins (its delay over), so animations chained by delays continue smoothly.
//
// Overlap: one animation moves an object at a time. When an animation begins, every animation
// of the object added before it, running or still waiting, is dropped; later ones are kept. So
// starting a fresh animation (and its delayed follow-ups) replaces whatever was under way.
//
// The animator dies with its object; nothing outside holds it, so nothing can outlive it.
class ScaleAnimator : public host::Behaviour {
  HOST_COMPONENT_NO_METHODS(ScaleAnimator, host::Behaviour)

  ScaleAnimator() = default;

  // Starts animating the local scale of `object` to `target`. With no delay the animation begins
  // at once (replacing earlier ones); its first step is taken in the next Update.
  static void ScaleTo(host::SceneObject& object, host::Vector3 target, float duration,
                      Ease ease = Ease::Linear, float delay = 0);
  // Drops every animation of the object; the scale stays where it is.
  static void Cancel(host::SceneObject& object);

  // Animations waiting or running.
  std::size_t Count() const { return entries_.size(); }

  void Update() override;
  // Advances every animation by `seconds` (Update does this with the frame delta).
  void Advance(float seconds);

 private:
  struct Entry {
    host::Vector3 start, target;
    float duration = 0, delay = 0, elapsed = 0;
    Ease ease = Ease::Linear;
    bool running = false;
    bool finished = false;
  };
  void Begin(std::size_t index);

  std::vector<Entry> entries_;
};

}  // namespace anim
