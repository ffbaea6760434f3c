#pragma once
#include "framework/core/qz_singleton.h"
#include "platform/host/scene_object.h"
#include "platform/host/host_object.h"
#include "platform/host/math_types.h"

namespace ui {
class CanvasScaler;
}
class QZButtonCore;

// The framework's global input state: one lock mode that decides which interactive objects may
// react, the one drag in progress, the pointer, and screen-to-canvas conversion.
class QZInput : public QZSingleton<QZInput> {
 public:
  enum class LockMode : int { None = 0, All = 1, PopUp = 2, Exception = 3 };

  LockMode lockMode() const { return _lockMode; }
  void lockMode(LockMode mode) { _lockMode = mode; }

  // The object that stays usable in Exception mode; only the next LockForSingle replaces it.
  host::Ref<host::SceneObject> unlockedObject;

  // The last call wins: the mode is one value, not a stack, so one Unlock clears any lock.
  static void Lock() { Singleton()._lockMode = LockMode::All; }
  static void Unlock() { Singleton()._lockMode = LockMode::None; }
  static void LockForPopUp() { Singleton()._lockMode = LockMode::PopUp; }
  static void LockForSingle(host::SceneObject* targetObject);
  static bool IsLocked() { return Singleton()._lockMode != LockMode::None; }
  // Pop-ups are locked too: All or Exception.
  static bool IsLockedForPopUp();
  // May this object react now.
  static bool IsUnlockedLockedFor(host::SceneObject* targetObject, bool isPopUp);

  // Canvas reference units per screen pixel, each axis on its own (the scaler's match settings
  // play no part).
  static host::Vector2 SetRatioForCanvas(const ui::CanvasScaler& canvasScaler);
  static host::Vector2 GetActualTouchPosition(host::Vector2 point, const ui::CanvasScaler& canvasScaler);
  // The held state of the input button "Fire1".
  static bool IsPressing();
  // Screen pixels: the first touch when there is one, the mouse otherwise.
  static host::Vector2 PointerPosition();

  static void StartDrag(QZButtonCore* dragTarget);
  // dropConfirmed keeps its value, so the button that ends its drag can still read it.
  static void EndDrag();

  static host::Vector2 screenRatio;
  static host::Vector2 savedCanvasRatio;
  static bool isDragging;
  static host::Ref<QZButtonCore> dragObject;
  static bool dropConfirmed;

 private:
  friend class QZSingleton<QZInput>;
  QZInput() = default;

  LockMode _lockMode = LockMode::None;
};
