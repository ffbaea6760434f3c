#pragma once
#include "platform/anim/animator.h"
#include "platform/host/component.h"
#include "platform/host/host_object.h"

// A pop-up driven by two states of an animation controller, "Show" and "Hide".
class NPopup : public host::Behaviour {
  HOST_COMPONENT(NPopup, host::Behaviour)

  NPopup() = default;

  host::Ref<anim::Animator> animator;  // set in the scene

  virtual void Show();
  virtual void Hide();

  // The pop-up look: "Show" scales 0.9 -> 1 while fading in over 180 ms and lets the controls
  // react; "Hide" is the reverse and lets hits pass through.
  static void AddDefaultStates(anim::Animator& animator);
};
