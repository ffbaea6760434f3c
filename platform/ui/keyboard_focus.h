#pragma once
#include <vector>

#include "platform/host/component.h"
#include "platform/host/scene_object.h"
#include "platform/ui/key_press.h"

namespace ui {

class Image;

// Keyboard use of the screen's controls. Tab and Shift+Tab move a focus ring between the
// controls in reading order (rows top to bottom, each left to right); Enter, or Space while a
// control has the focus, presses it with a tap at its centre, so the press goes through the
// same pointer path, canvas groups and input locks as a click. Process-wide: made on first use
// (Current()), which makes it the first key listener of the event system; reset between tests.
//
// A control is an object with a pointer-click or pointer-down handler that a tap at its centre
// would reach: on the screen, under a graphic that catches hits, with nothing over it and its
// canvas groups letting it react. The focus is dropped when its control stops being one (hidden,
// covered by an overlay, its scene gone).
class KeyboardFocus {
 public:
  static KeyboardFocus& Current();

  // The screen's controls now, in reading order.
  static std::vector<host::SceneObject*> Controls();
  // Taps `control` at its centre (a touch of its own, applied with the next frame's input).
  // False when it has no rectangle on the screen.
  static bool Press(host::SceneObject& control);

  // The control with the focus, or nullptr.
  host::SceneObject* Focused();
  // The next control after the focused one (the first when none has it), or the previous one.
  void Move(bool backwards);
  // No control has the focus (the ring goes): the pointer is in use again.
  void Clear() { focused_ = nullptr; }
  // Presses the focused control; false when none has the focus.
  bool PressFocused();
  // The key listener: Tab, Shift+Tab, Enter and Space as above; other keys are left alone.
  bool OnKey(const KeyPress& key);

 private:
  KeyboardFocus() = default;
  void ShowRing();
  static void ResetInstance();

  host::Ref<host::SceneObject> focused_;
  host::Ref<host::SceneObject> ring_;
};

// Keeps the focus ring over the focused control each frame, and hides it when there is none.
class FocusRing : public host::Behaviour {
  HOST_COMPONENT_NO_METHODS(FocusRing, host::Behaviour)

  FocusRing() = default;
  void Update() override;

  Image* image = nullptr;  // the ring, a child of this object

 private:
  int width_ = 0, height_ = 0;
  float radius_ = -1;
};

}  // namespace ui
