#pragma once
#include <functional>
#include <vector>

#include "platform/host/component.h"
#include "platform/host/host_object.h"
#include "platform/host/scene_object.h"
#include "platform/ui/layout_frame.h"

namespace ui {

// Where an element goes for a frame: a box in its parent's top-left space, worked out anew each
// time the screen changes. `after` runs once the box is applied (a panel draws its picture at the
// new pixel size).
class Placement : public host::Component {
  HOST_COMPONENT_NO_METHODS(Placement, host::Component)

  std::function<Box(const Frame&)> place;
  std::function<void(const Frame&)> after;

  void Apply(const Frame& frame);
};

// Sits on a root canvas and lays its tree out again whenever the host's screen version moves:
// the canvas's own hook first, then every placement in tree order (parents before children),
// then every fitted text. Objects keep their state: only boxes, pictures and fits change.
class LayoutPass : public host::Behaviour {
  HOST_COMPONENT_NO_METHODS(LayoutPass, host::Behaviour)

  // Runs before the placements (a scene that moves its own parts, an overlay that rebuilds).
  std::function<void(const Frame&)> onLayout;

  void Update() override;
  // Lays out now, whatever the version.
  void Run();
  int LaidOutVersion() const { return version_; }

 private:
  int version_ = -1;
  std::vector<host::Ref<host::SceneObject>> walk_;  // reused from pass to pass
};

}  // namespace ui
