#pragma once
#include <vector>

#include "platform/host/component.h"
#include "platform/host/math_types.h"

namespace ui {

// A 2D box collision shape on a scene object, for mouse events outside the user interface
// (see MouseHandler). The box is `Size()` wide and high around `Offset()` in the object's local
// space, placed by its transform; world units go to the screen through WorldView::Main().
class BoxCollider2D : public host::Behaviour {
  HOST_COMPONENT_NO_METHODS(BoxCollider2D, host::Behaviour)

  BoxCollider2D() = default;

  host::Vector2 Size() const { return size_; }
  void Size(host::Vector2 s) { size_ = s; }
  host::Vector2 Offset() const { return offset_; }
  void Offset(host::Vector2 o) { offset_ = o; }

  bool ContainsScreenPoint(host::Vector2 screen) const;

  // The active, enabled shapes under a screen point, nearest (lowest world z) first; among
  // equal depths the one enabled later first.
  static std::vector<BoxCollider2D*> HitsAt(host::Vector2 screen);

  void OnEnable() override;
  void OnDisable() override;

 private:
  host::Vector2 size_{1, 1};
  host::Vector2 offset_{0, 0};
};

}  // namespace ui
