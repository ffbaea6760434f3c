#pragma once
#include "platform/host/component.h"
#include "platform/host/scene_object.h"
#include "platform/host/host_object.h"
#include "platform/host/math_types.h"

namespace ui {
class Graphic;
}

// A button's press feel: while pressed it shrinks a little and tints towards a hold colour;
// released, it springs back with a damped wobble and fades back to its original colour. Runs once
// per frame of the UI time space on one time-service timer, removed when it has settled.
//
// The creation routine (Awake) reads the editor data (colours, target graphic), so fill the
// component before attaching it (SceneObject::Attach).
class QZButtonAnimatorCore : public host::Behaviour {
  HOST_COMPONENT(QZButtonAnimatorCore, host::Behaviour)

  enum class State : int { None = 0, Pressing = 1, Releasing = 2 };

  QZButtonAnimatorCore() = default;

  void Awake() override;

  void ToPressed();
  void ToReleased();
  // The colour jumps to the active colour, then fades back during the release.
  void OnActivate();
  void OnUnable() {}
  // Removes the per-frame timer; the state stays as it is.
  void Terminate();
  virtual void CalibrateSize();
  virtual void CalibrateColor();

  State GetState() const { return state; }

  bool animateColor = true;
  bool animateSize = true;
  host::Color holdColor{0, 0, 0, 1};
  host::Color originalColor{0, 0, 0, 1};
  host::Color activeColor{0, 0, 0, 1};
  host::Color currentColor{0, 0, 0, 0};
  host::Ref<ui::Graphic> targetGraphic;
  host::Ref<host::SceneObject> targetObject;
  static constexpr float reducedSize = 0.95f;
  static constexpr float enlargedSize = 0.15f;
  float currentSize = 1.0f;
  float sizeStep = 0;
  float sizeMag = 0;

 private:
  host::SceneObject* TargetObject() const { return targetObject.Get(); }
  void Run();
  void RunToPressed();
  void RunToReleased();
  void Register();

  State state = State::None;
};
