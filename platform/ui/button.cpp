/*
 * Runs a button's listeners on a click, testing whether it may react at the moment the click
 * arrives.
 */
#include "platform/ui/button.h"

#include <algorithm>

#include "platform/host/scene_object.h"
#include "platform/ui/canvas_group.h"

namespace ui {

void ButtonClickedEvent::RemoveListener(const Listener& listener) {
  auto it = std::find(listeners_.begin(), listeners_.end(), listener);
  // A listener that is not in the list is ignored, and of several equal ones the rest stay.
  if (it != listeners_.end()) listeners_.erase(it);
}

void ButtonClickedEvent::Invoke() const {
  const std::vector<Listener> snapshot = listeners_;
  for (const Listener& l : snapshot) l();
}

bool Button::IsInteractable() const {
  return interactable_ && IsActiveAndEnabled() && CanvasGroup::AllowsInteraction(sceneObject());
}

void Button::OnPointerClick(PointerEventData&) {
  if (IsInteractable()) onClick_.Invoke();
}

}  // namespace ui
