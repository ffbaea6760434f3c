#pragma once
#include "platform/host/scene_object.h"
#include "platform/host/math_types.h"
#include "platform/host/object_id.h"

namespace ui {

class Graphic;

// What the topmost hit under a screen point is.
struct RaycastResult {
  host::Ref<host::SceneObject> sceneObject;  // the object of the graphic that was hit
  host::Ref<Graphic> graphic;
  host::Vector2 screenPosition;
  int depth = 0;  // place in the draw order; higher is drawn later (on top)

  bool IsValid() const { return sceneObject.Get() != nullptr; }
};

// The pointer as the event system tracks it, handed to every pointer handler. Objects are held
// weakly: a handler may destroy any of them.
struct PointerEventData {
  host::Vector2 position;       // screen pixels, lower-left origin
  host::Vector2 delta;          // movement since the previous step
  host::Vector2 pressPosition;  // where the current press began
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;

  host::Ref<host::SceneObject> pointerEnter;     // what the pointer is over (deepest hit object)
  host::Ref<host::SceneObject> pointerPress;     // the object that took the current press
  host::Ref<host::SceneObject> rawPointerPress;  // what was hit at the press
  host::Ref<host::SceneObject> pointerDrag;      // the object that gets drag events
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  float clickTime = 0;  // host game time of the last click
  int clickCount = 0;

  bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
};

}  // namespace ui
