/*
 * Finds the button on its own object at start and hooks the bounce and the click action to it.
 * Lock and Unlock change whether the control reacts, while CheckLock reads the separate isLock
 * flag, which neither of them touches.
 */
#include "app/screens/n_button.h"

#include "platform/anim/scale_animator.h"
#include "platform/host/log.h"
#include "platform/host/scene_object.h"

void NButton::Start() {
  btn = sceneObject().GetComponent<ui::Button>();
  if (!btn) {
    host::Log("NButton on " + sceneObject().Name() + " has no button");
    return;
  }
  // Member pointers to virtual functions dispatch virtually: a derived button's versions run.
  btn->onClick().AddListener(QZ::VoidDelegate(this, &NButton::TweenScale));
  btn->onClick().AddListener(QZ::VoidDelegate(this, &NButton::OnClick));
}

void NButton::TweenScale() {
  if (!isTween) return;
  host::Transform& t = transform();
  // Taken from the current scale, so a press in mid-bounce at 1.2 drops to 0.96, not to 0.8.
  t.LocalScale(t.LocalScale() * kPressScale);
  const host::Vector3 over{kOvershootScale, kOvershootScale, kOvershootScale};
  anim::ScaleAnimator::ScaleTo(sceneObject(), over, kGrowSeconds, anim::Ease::InOutBack);
  // Delayed by the length of the growth, so settling begins as that ends; the whole bounce takes
  // 0.4 s.
  anim::ScaleAnimator::ScaleTo(sceneObject(), host::Vector3::One(), kSettleSeconds, anim::Ease::Linear,
                               kGrowSeconds);
}

void NButton::Lock() {
  if (ui::Button* b = btn.Get()) b->Interactable(false);
}

void NButton::Unlock() {
  if (ui::Button* b = btn.Get()) b->Interactable(true);
}

bool NButton::CheckLock(const QZ::VoidDelegate& callBack) {
  if (!isLock) return false;
  if (callBack) callBack();
  // True tells the caller that the lock applies, whether or not a callback was given.
  return true;
}

HOST_METHODS(NButton, HOST_METHOD(NButton, TweenScale), HOST_METHOD(NButton, OnClick),
             HOST_METHOD(NButton, Lock), HOST_METHOD(NButton, Unlock))
