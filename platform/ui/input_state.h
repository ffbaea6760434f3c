#pragma once
#include <string_view>
#include <vector>

#include "platform/host/math_types.h"

namespace ui {

struct Touch {
  int fingerId = 0;
  host::Vector2 position;  // screen pixels, lower-left origin
};

// The raw state of the mouse and the touches, as far as the injected events have been applied.
// The pointer is the first touch while there is one (touches in the order they began), the
// mouse otherwise; it is held while any touch is down or the primary mouse button is.
class InputState {
 public:
  host::Vector2 MousePosition() const { return mousePosition_; }
  bool MouseButton(int button) const {
    return button >= 0 && button < kButtons && mouseButtons_[button];
  }
  int TouchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int index) const { return touches_.at(static_cast<std::size_t>(index)); }
  // The touch of that finger, or nullptr when it is not down.
  const Touch* FindTouch(int fingerId) const {
    for (const Touch& t : touches_)
      if (t.fingerId == fingerId) return &t;
    return nullptr;
  }

  host::Vector2 PointerPosition() const {
    return touches_.empty() ? mousePosition_ : touches_.front().position;
  }
  bool PointerHeld() const { return !touches_.empty() || mouseButtons_[0]; }
  // Whether any position has been given yet (before that, nothing is under the pointer).
  bool PointerKnown() const { return known_; }

  // The held state of a named input button: "Fire1" is the primary button (the pointer held).
  // Unknown names are never held.
  bool GetButton(std::string_view name) const { return name == "Fire1" && PointerHeld(); }

  // --- changes, applied by the event system in the order they were injected
  void MoveMouse(host::Vector2 p) {
    mousePosition_ = p;
    known_ = true;
  }
  void SetMouseButton(int button, bool down) {
    if (button >= 0 && button < kButtons) mouseButtons_[button] = down;
  }
  void BeginTouch(int fingerId, host::Vector2 p);
  void MoveTouch(int fingerId, host::Vector2 p);
  void EndTouch(int fingerId);

 private:
  static constexpr int kButtons = 3;
  host::Vector2 mousePosition_;
  bool mouseButtons_[kButtons] = {false, false, false};
  std::vector<Touch> touches_;
  bool known_ = false;
};

}  // namespace ui
