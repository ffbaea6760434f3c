#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/host/scene_object.h"
#include "platform/host/math_types.h"
#include "platform/ui/input_state.h"
#include "platform/ui/key_press.h"
#include "platform/ui/pointer_event_data.h"

namespace ui {

// Turns injected mouse and touch input into pointer events on the user interface and mouse
// events on 2D collision shapes. Process-wide: made on first use (Current()), which also hooks
// it into the input phase of every host frame; reset between tests.
//
// Input is injected between frames (by the window front end, by tests and scripts) in screen
// pixels with the origin at the lower-left corner, and applied at the start of the next frame,
// one event at a time in the order given; after each event one processing step runs. A frame
// with no injected input still runs one step, so that elements moving under a resting pointer
// get their enter and exit events.
//
// A step: hit-test the UI under the pointer (topmost first; see RaycastAll), then
//   1. mouse events on collision shapes (down / up and up-as-button / drag, then exit / enter /
//      over),
//   2. on a press: pointer down to the nearest object upwards from the hit that handles it (or
//      else the nearest click handler), which becomes the press target; the nearest drag
//      handler becomes the drag target,
//   3. on a release: pointer up to the press target (wherever the pointer is now); then a click
//      if the nearest click handler under the pointer is the press target, else, if a drag is
//      under way, drop to the nearest drop handler under the pointer; then end of drag to the
//      drag target,
//   4. enter and exit: exits from the previous hit up to the common ancestor, enters from the new
//      hit up to it,
//   5. dragging: once the pointer has moved PixelDragThreshold() pixels from the press, begin-
//      drag, then a drag event on every move.
// Touches: the pointer follows one finger, the first to touch down while no finger is followed,
// until it lifts (released where it last was); other fingers are ignored meanwhile, and fingers
// still down after it lifted never start a press. With no finger down the mouse is the pointer.
// With a finger as the pointer, enters come before the press and every hovered object gets its
// exit after the release (the finger has left the screen).
class EventSystem {
 public:
  static EventSystem& Current();

  // --- injection
  void MoveMouse(host::Vector2 position);
  void PressMouse(int button = 0);
  void ReleaseMouse(int button = 0);
  void BeginTouch(int fingerId, host::Vector2 position);
  void MoveTouch(int fingerId, host::Vector2 position);
  void EndTouch(int fingerId);
  // A key went down: applied in turn with the pointer input, by offering it to the key
  // listeners in the order they were added until one takes it.
  void PressKey(KeyPress key);

  // A listener returns true when it used the key. Returns an id for RemoveKeyListener.
  using KeyListener = std::function<bool(const KeyPress&)>;
  int AddKeyListener(KeyListener listener);
  void RemoveKeyListener(int id);

  // The mouse and touch state after the events applied so far.
  const InputState& Input() const { return state_; }

  // Applies the pending input now (the frame's input hook calls this).
  void ProcessPending();

  // Every UI element that catches hits under a screen point, topmost first. An element catches
  // hits when its graphic is active and marked as a raycast target, every canvas group above
  // it lets hits through, and the point is inside its rectangle.
  std::vector<RaycastResult> RaycastAll(host::Vector2 screenPosition);
  // The same into `hits` (cleared first), which keeps its storage from frame to frame.
  void RaycastAll(host::Vector2 screenPosition, std::vector<RaycastResult>& hits);
  // The object of the topmost element under the point, or nullptr.
  host::SceneObject* RaycastTop(host::Vector2 screenPosition);

  const PointerEventData& Pointer() const { return pointer_; }
  // Whether the pointer is over any UI element now.
  bool IsPointerOverObject() const { return pointer_.pointerEnter.Get() != nullptr; }

  int PixelDragThreshold() const { return dragThreshold_; }
  void PixelDragThreshold(int pixels) { dragThreshold_ = pixels < 0 ? 0 : pixels; }

 private:
  enum class Kind { MouseMove, MouseDown, MouseUp, TouchBegin, TouchMove, TouchEnd, Key };
  struct InputEvent {
    Kind kind;
    int id;  // mouse button, finger, or key (shift as bit 16)
    host::Vector2 position;
  };
  struct Listener {
    int id;
    std::shared_ptr<KeyListener> call;
  };

  struct Sample {
    host::Vector2 position;
    bool held = false;
    bool touch = false;
  };

  EventSystem() = default;
  Sample TakeSample(const InputEvent* event);
  void Step(const Sample& sample);
  void MouseShapes(host::Vector2 position, bool pressed, bool released, bool held);
  void Press(const host::Ref<host::SceneObject>& over);
  void Release(const host::Ref<host::SceneObject>& over);
  void ExitAndEnter(host::SceneObject* newEnter);
  void Drag();
  void DeliverKey(const KeyPress& key);
  static void ResetInstance();

  std::vector<InputEvent> queue_;
  std::vector<InputEvent> applying_;
  InputState state_;
  PointerEventData pointer_;
  std::vector<host::Ref<host::SceneObject>> hovered_;
  host::Ref<host::SceneObject> lastPress_;
  bool wasHeld_ = false;
  bool hasPosition_ = false;
  static constexpr int kNoFinger = -1;
  int followedFinger_ = kNoFinger;
  int dragThreshold_ = 10;
  host::Ref<host::SceneObject> mouseOver_;
  host::Ref<host::SceneObject> mouseDown_;
  std::vector<Listener> keyListeners_;
  int nextListenerId_ = 0;
};

}  // namespace ui
