/*
 * Animates a button's size and colour as a small state machine driven by a UI timer. ToPressed and
 * ToReleased choose the state and arm the timer; Run then advances the values by one step per call
 * and writes them to the target object and graphic. The steps are fixed fractions per call, not
 * scaled by elapsed time, so the frame rate sets the speed.
 */
#include "framework/input/qz_button_animator_core.h"

#include <cmath>

#include "framework/time/qz_shared.h"
#include "framework/time/qz_time.h"
#include "platform/host/transform.h"
#include "platform/ui/graphic.h"

HOST_METHODS(QZButtonAnimatorCore, HOST_METHOD(QZButtonAnimatorCore, ToPressed),
             HOST_METHOD(QZButtonAnimatorCore, ToReleased), HOST_METHOD(QZButtonAnimatorCore, OnActivate),
             HOST_METHOD(QZButtonAnimatorCore, OnUnable), HOST_METHOD(QZButtonAnimatorCore, Terminate),
             HOST_METHOD(QZButtonAnimatorCore, CalibrateSize),
             HOST_METHOD(QZButtonAnimatorCore, CalibrateColor))

namespace {

host::Color Lerp(host::Color a, host::Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

void QZButtonAnimatorCore::Awake() {
  if (animateColor) currentColor = originalColor;
  if (!targetGraphic) targetGraphic = sceneObject().GetComponent<ui::Graphic>();
  CalibrateColor();
}

void QZButtonAnimatorCore::Register() {
  // The same delegate each time: adding again re-arms the one timer.
  QZTime::Add(QZTime::TimeSpaceType::UI, QZ::VoidDelegate(this, &QZButtonAnimatorCore::Run),
              &sceneObject(), 0, 0);
}

void QZButtonAnimatorCore::ToPressed() {
  if (state == State::Pressing) return;
  Register();
  state = State::Pressing;
}

void QZButtonAnimatorCore::ToReleased() {
  // A release already under way is not restarted, so OnActivate followed by ToReleased plays one
  // wobble.
  if (state == State::Releasing) return;
  // Starting at -1 makes the first step dip below full size: sin(-0.65) * 0.1275 gives about 0.92.
  // The third step already passes 1.
  sizeStep = -1;
  sizeMag = enlargedSize;
  Register();
  state = State::Releasing;
}

void QZButtonAnimatorCore::OnActivate() {
  currentColor = activeColor;
  ToReleased();
}

void QZButtonAnimatorCore::Terminate() {
  QZTime::Remove(QZ::VoidDelegate(this, &QZButtonAnimatorCore::Run));
}

void QZButtonAnimatorCore::Run() {
  switch (state) {
    case State::None:
      // Settling only sets the state to None; the timer goes on the next call, unless a new press
      // or release has changed the state by then.
      Terminate();
      break;
    case State::Releasing:
      RunToReleased();
      break;
    case State::Pressing:
      RunToPressed();
      break;
  }
  if (animateSize) CalibrateSize();
  if (animateColor) CalibrateColor();
}

void QZButtonAnimatorCore::RunToPressed() {
  // The stop test uses the gap before the step, so the press ends a little short of 0.95.
  const float gap = reducedSize - currentSize;
  currentSize += gap * 0.3f;
  currentColor = Lerp(currentColor, holdColor, 0.3f);
  // From size 1 the gaps run -0.05, -0.035, -0.0245 and so on; the sixth is about -0.0084 and ends
  // the press near 0.956.
  if (gap > -0.01f) state = State::None;
}

void QZButtonAnimatorCore::RunToReleased() {
  sizeStep += 0.35f;
  sizeMag *= 0.85f;
  currentSize = 1 + std::sin(sizeStep) * sizeMag;
  currentColor = Lerp(currentColor, originalColor, 0.2f);
  // 0.15 shrinks by 0.85 per step and falls below 0.001 at step 31; the exact end values then
  // remove the remainder.
  if (sizeMag < 0.001f) {
    currentSize = 1;
    currentColor = originalColor;
    state = State::None;
  }
}

void QZButtonAnimatorCore::CalibrateSize() {
  if (host::SceneObject* o = TargetObject()) o->transform().LocalScale({currentSize, currentSize, currentSize});
}

void QZButtonAnimatorCore::CalibrateColor() {
  if (!animateColor) return;
  if (ui::Graphic* g = targetGraphic.Get()) g->Color(currentColor);
}
