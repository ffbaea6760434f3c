#pragma once
#include <cstddef>
#include <vector>

#include "platform/host/component.h"
#include "platform/host/delegate.h"
#include "platform/ui/event_handlers.h"

namespace ui {

// The list of callbacks a button runs when clicked, in the order added.
class ButtonClickedEvent {
 public:
  using Listener = host::Delegate<void()>;

  void AddListener(const Listener& listener) { listeners_.push_back(listener); }
  // Removes the first listener equal to this one.
  void RemoveListener(const Listener& listener);
  void RemoveAllListeners() { listeners_.clear(); }
  std::size_t ListenerCount() const { return listeners_.size(); }
  // Calls every listener. A listener that adds or removes listeners changes the list for the
  // next click; this click runs the list as it was when it began. Listeners whose target is gone
  // do nothing.
  void Invoke() const;

 private:
  std::vector<Listener> listeners_;
};

// A clickable control: runs its click listeners when the pointer is pressed and released over
// it while it is interactable (its own flag, and every canvas group above lets controls react).
class Button : public host::Behaviour, public PointerClickHandler {
  HOST_COMPONENT_NO_METHODS(Button, host::Behaviour)

  Button() = default;

  ButtonClickedEvent& onClick() { return onClick_; }
  bool Interactable() const { return interactable_; }
  void Interactable(bool value) { interactable_ = value; }
  // The flag, the canvas groups above and the behaviour's own active state together.
  bool IsInteractable() const;

  void OnPointerClick(PointerEventData& eventData) override;

 private:
  ButtonClickedEvent onClick_;
  bool interactable_ = true;
};

}  // namespace ui
