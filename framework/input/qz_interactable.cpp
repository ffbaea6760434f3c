/*
 * Tests the object's own two flags before asking QZInput, so a locally locked object stays blocked
 * even while it holds the exclusive lock.
 */
#include "framework/input/qz_interactable.h"

#include "framework/input/qz_input.h"
#include "platform/host/scene_object.h"

HOST_METHODS(QZInteractable, HOST_METHOD(QZInteractable, IsInteractable),
             HOST_METHOD(QZInteractable, SetExclusiveLock))

bool QZInteractable::IsInteractable() const {
  if (isInteralLocked || isLocked) return false;
  return QZInput::IsUnlockedLockedFor(&sceneObject(), isPopUp);
}

void QZInteractable::SetExclusiveLock() { QZInput::LockForSingle(&sceneObject()); }
