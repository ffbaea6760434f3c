/*
 * Answers lock queries from the singleton's mode and exempt object, and keeps the drag and
 * canvas-ratio state in statics shared by every caller. StartDrag and EndDrag bracket a drag.
 * Touch conversion works the ratio out again on each call, so a changed screen size is picked up
 * and the shared ratio fields are refreshed as a side effect.
 */
#include "framework/input/qz_input.h"

#include "framework/input/qz_button_core.h"
#include "platform/host/host.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/event_system.h"

host::Vector2 QZInput::screenRatio{0, 0};
host::Vector2 QZInput::savedCanvasRatio{0, 0};
bool QZInput::isDragging = false;
host::Ref<QZButtonCore> QZInput::dragObject;
bool QZInput::dropConfirmed = false;

namespace {

void ResetStatics() {
  QZInput::screenRatio = {0, 0};
  QZInput::savedCanvasRatio = {0, 0};
  QZInput::isDragging = false;
  QZInput::dragObject = nullptr;
  QZInput::dropConfirmed = false;
}

// The shared fields go back to their first values between tests, like every singleton.
const bool g_resetRegistered = (host::Host::AddStaticReset(&ResetStatics), true);

}  // namespace

void QZInput::LockForSingle(host::SceneObject* targetObject) {
  QZInput& self = Singleton();
  self._lockMode = LockMode::Exception;
  self.unlockedObject = targetObject;
}

// Looks at the mode alone, so it is true in Exception mode even for the exempt object;
// IsUnlockedLockedFor gives the per-object answer.
bool QZInput::IsLockedForPopUp() {
  const LockMode m = Singleton()._lockMode;
  return m == LockMode::All || m == LockMode::Exception;
}

bool QZInput::IsUnlockedLockedFor(host::SceneObject* targetObject, bool isPopUp) {
  const QZInput& self = Singleton();
  if (self._lockMode == LockMode::None) return true;
  // The null test matters: with no exempt object set, a null target would otherwise compare equal
  // and pass.
  if (self._lockMode == LockMode::Exception && targetObject &&
      self.unlockedObject.Get() == targetObject)
    return true;
  return isPopUp && self._lockMode == LockMode::PopUp;
}

host::Vector2 QZInput::SetRatioForCanvas(const ui::CanvasScaler& canvasScaler) {
  (void)g_resetRegistered;
  const host::Vector2 reference = canvasScaler.ReferenceResolution();
  const host::ScreenInfo& screen = host::Host::Instance().Screen();
  savedCanvasRatio = reference;
  // A reference width of 1920 on a 960 pixel wide screen gives 2, so a touch at x 100 maps to 200.
  screenRatio = {reference.x / static_cast<float>(screen.width),
                 reference.y / static_cast<float>(screen.height)};
  return {reference.x / static_cast<float>(screen.width),
          reference.y / static_cast<float>(screen.height)};
}

host::Vector2 QZInput::GetActualTouchPosition(host::Vector2 point, const ui::CanvasScaler& canvasScaler) {
  const host::Vector2 ratio = SetRatioForCanvas(canvasScaler);
  return {point.x * ratio.x, point.y * ratio.y};
}

bool QZInput::IsPressing() { return ui::EventSystem::Current().Input().GetButton("Fire1"); }

host::Vector2 QZInput::PointerPosition() { return ui::EventSystem::Current().Input().PointerPosition(); }

void QZInput::StartDrag(QZButtonCore* dragTarget) {
  isDragging = true;
  // Cleared here because EndDrag leaves it set; a drop from the previous drag would otherwise
  // count for this one.
  dropConfirmed = false;
  dragObject = dragTarget;
}

void QZInput::EndDrag() {
  isDragging = false;
  dragObject = nullptr;
}
