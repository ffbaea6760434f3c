/*
 * Keeps one entry per finger that is down, in the order they began.
 */
#include "platform/ui/input_state.h"

#include <algorithm>

namespace ui {

void InputState::BeginTouch(int fingerId, host::Vector2 p) {
  known_ = true;
  // A repeated begin just moves the finger, which keeps its place in the order.
  for (Touch& t : touches_)
    if (t.fingerId == fingerId) {
      t.position = p;
      return;
    }
  touches_.push_back({fingerId, p});
}

void InputState::MoveTouch(int fingerId, host::Vector2 p) {
  for (Touch& t : touches_)
    if (t.fingerId == fingerId) t.position = p;
}

void InputState::EndTouch(int fingerId) {
  std::erase_if(touches_, [fingerId](const Touch& t) { return t.fingerId == fingerId; });
}

}  // namespace ui
