#pragma once
#include "framework/core/qz_ui_object.h"

// The lock flags of an interactive object and the test whether it may react now.
class QZInteractable : public QZUIObject {
  HOST_COMPONENT(QZInteractable, QZUIObject)

  QZInteractable() = default;
  // A copy starts without the original's pending internal lock.
  QZInteractable(const QZInteractable& other)
      : QZUIObject(other), isPopUp(other.isPopUp), isLocked(other.isLocked) {}

  // False while locked by its owner or by itself (a delayed click pending), otherwise whatever
  // the global input lock allows for this object.
  bool IsInteractable() const;
  // Locks every other object: only this one may react.
  void SetExclusiveLock();

  bool isPopUp = false;   // belongs to a pop-up (passes a pop-up lock)
  bool isLocked = false;  // locked by its owner

 protected:
  bool isInteralLocked = false;  // set by the button while a delayed click is pending
};
